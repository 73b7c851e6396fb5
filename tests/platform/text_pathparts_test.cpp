// Splitting a path into its folder and its name, by the one table of cases
// the launcher's own split is held to as well.
#include <string>

#include <gtest/gtest.h>

#include "platform/text/pathparts.h"
#include "support/path_split_cases.h"

namespace {

TEST(PathParts, SplitsByTheLastSlash)
{
    for (const tovali::test::PathSplitCase& c : tovali::test::kPathSplitCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tovali::FolderPart(c.path), c.folder);
        EXPECT_EQ(tovali::NamePart(c.path), c.name);
        // Nothing is lost or added.
        EXPECT_EQ(tovali::FolderPart(c.path) + tovali::NamePart(c.path), c.path);
    }
}

}  // namespace
