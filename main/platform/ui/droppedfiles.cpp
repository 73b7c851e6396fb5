/*
 * Extracts the local files of a drop as raw bytes, skipping every URL that is not a local file.
 */
#include "platform/ui/droppedfiles.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

namespace tovali {

std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    return files;
}

}  // namespace tovali
