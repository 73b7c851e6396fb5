// The launcher's own folder split gives the main program's answers for the
// one table of cases; only the launcher's own folder turns a bare name into
// the working folder.
#include <string>

#include <gtest/gtest.h>

#include "launcher/handover.h"
#include "support/path_split_cases.h"

namespace {

TEST(LauncherFolderOf, AgreesWithTheMainProgramsSplit)
{
    for (const tovali::test::PathSplitCase& c : tovali::test::kPathSplitCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tovali::launcher::FolderOf(c.path), c.folder);
    }
}

TEST(LauncherFolderOf, OwnFolderEndsInASlash)
{
    const std::string folder = tovali::launcher::OwnFolder("launcher");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

}  // namespace
