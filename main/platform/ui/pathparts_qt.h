// The folder and name of a path the windows hold as a QString, split by the
// same rule as the path's bytes (platform/text/pathparts.h): a path is named
// by its bytes, and '/' is the one byte that separates.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "platform/text/pathparts.h"

namespace tovali {

inline QString FolderPart(const QString& path)
{
    return QFile::decodeName(QByteArray::fromStdString(FolderPart(QFile::encodeName(path).toStdString())));
}

inline QString NamePart(const QString& path)
{
    return QFile::decodeName(QByteArray::fromStdString(NamePart(QFile::encodeName(path).toStdString())));
}

}  // namespace tovali
