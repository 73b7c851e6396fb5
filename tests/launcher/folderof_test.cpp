// The launcher's own folder, where it finds the main program.
#include <string>

#include <gtest/gtest.h>

#include "launcher/handover.h"

namespace {

TEST(LauncherOwnFolder, EndsInASlash)
{
    const std::string folder = tovali::launcher::OwnFolder("launcher");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
}

}  // namespace
