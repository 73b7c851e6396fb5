// The unattended check the programs run before any window exists: the report
// rewritten, the exit status, the settings file read and written back, and
// nothing that waits for a user.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "options/commandline.h"
#include "options/unattendedcheck.h"
#include "support/temp_dir.h"

namespace {

using tovali::testing::TempDir;

const std::string kTextA = "one\r\ntwo\r\n";
const std::string kTextB = "one\r\nTWO\r\nthree\r\n";
const std::string kOldReport = "an old report, longer than the new one will be\r\n" + std::string(500, 'x');

class UnattendedCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("a.txt", kTextA);
        dir.Write("b.txt", kTextB);
        dir.Write("report.txt", kOldReport);
    }
    // The check as the programs run it, on their command line.
    int Run(const std::vector<std::string>& args) const
    {
        const tovali::CommandValues files = tovali::ExistingCommandFiles(tovali::ParseCommandArguments(args));
        EXPECT_TRUE(tovali::IsUnattendedCheck(files));
        return tovali::RunUnattendedCheck(dir.Dir(), files);
    }
    int RunOnTheTexts(const std::string& report) const
    {
        return Run({"texta=" + dir.Path("a.txt"), "textb=" + dir.Path("b.txt"), "ret=" + report});
    }
    std::string Report() const { return dir.Read("report.txt"); }
    TempDir dir;
};

std::string ReportHead(const std::string& a, const std::string& b, int errA, int errB)
{
    return "[INFO]\r\nTextA=" + a + "\r\nTextB=" + b + "\r\nMsg=\r\nErrA=" + std::to_string(errA) +
           " \x8D\x73\r\nErrB=" + std::to_string(errB) + " \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n";
}

TEST_F(UnattendedCheck, RewritesTheReportAndWritesTheSettingsFile)
{
    EXPECT_EQ(RunOnTheTexts(dir.Path("report.txt")), tovali::kExitCompared);
    EXPECT_EQ(Report(),
              ReportHead(dir.Path("a.txt"), dir.Path("b.txt"), 1, 2) + "UDT:A1>two\r\n    B1>TWO\r\nINS:B2>three\r\n");
    EXPECT_NE(dir.Read("TovaliDiff.INI"), "");
    EXPECT_EQ(dir.Names().size(), 4u) << "no result folder, nothing else";
}

// The settings file's check options and code are the check's: letter case
// ignored, the two texts differ only by the added line.
TEST_F(UnattendedCheck, ComparesUnderTheSettingsFilesCheckOptions)
{
    dir.Write("TovaliDiff.INI", "[Check]\r\nText=1\r\n");
    EXPECT_EQ(RunOnTheTexts(dir.Path("report.txt")), tovali::kExitCompared);
    EXPECT_EQ(Report(), ReportHead(dir.Path("a.txt"), dir.Path("b.txt"), 0, 1) + "INS:B2>three\r\n");
    EXPECT_NE(dir.Read("TovaliDiff.INI").find("[Check]\r\nText=1\r\nTrimLR=0\r\n"), std::string::npos)
        << dir.Read("TovaliDiff.INI");
}

TEST_F(UnattendedCheck, AReportThatCannotBeWrittenEndsWithStatusOne)
{
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunOnTheTexts("/proc/version"), tovali::kExitReportFailed);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
}

// A text that cannot be read gives the report of two equal texts, which a
// calling program could not tell from one; the status says it.
TEST_F(UnattendedCheck, ATextThatCannotBeReadEndsWithStatusTwo)
{
    const int fd = ::open(dir.Path("a.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0) << "a writer holds the file";
    ::testing::internal::CaptureStderr();
    const int status = RunOnTheTexts(dir.Path("report.txt"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ::close(fd);
    EXPECT_EQ(status, tovali::kExitInputFailed);
    EXPECT_NE(errors.find("a.txt"), std::string::npos) << errors;
    EXPECT_EQ(Report(), ReportHead(dir.Path("a.txt"), dir.Path("b.txt"), 0, 0));
}

// A settings file that cannot be written is said on the error output and
// leaves the status as the report made it.
TEST_F(UnattendedCheck, ASettingsFileThatCannotBeWrittenKeepsTheStatus)
{
    ASSERT_EQ(::mkdir(dir.Path("TovaliDiff.INI").c_str(), 0700), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunOnTheTexts(dir.Path("report.txt")), tovali::kExitCompared);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("TovaliDiff.INI に書き込めません"), std::string::npos) << errors;
}

// The arguments are bytes: a file name that is not valid UTF-8 is found.
TEST_F(UnattendedCheck, TakesTheArgumentBytesAsTheyAre)
{
    const std::string name = dir.Write("caf\xE9.txt", kTextA);
    EXPECT_EQ(Run({"texta=" + name, "textb=" + dir.Path("b.txt"), "ret=" + dir.Path("report.txt")}),
              tovali::kExitCompared);
    EXPECT_NE(Report().find("UDT:A1>two\r\n    B1>TWO\r\n"), std::string::npos) << Report();
}

}  // namespace
