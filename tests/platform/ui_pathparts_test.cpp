// The windows' split of a QString path gives what the split of its bytes
// gives, for every case of the one table.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "platform/ui/pathparts_qt.h"
#include "support/path_split_cases.h"

namespace {

QString Named(const char* bytes) { return QFile::decodeName(QByteArray(bytes)); }

TEST(PathPartsQt, SplitsAsTheBytesDo)
{
    for (const tovali::test::PathSplitCase& c : tovali::test::kPathSplitCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tovali::FolderPart(Named(c.path)), Named(c.folder));
        EXPECT_EQ(tovali::NamePart(Named(c.path)), Named(c.name));
    }
}

}  // namespace
