#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "textcodes/textcode.h"

namespace tovali {
namespace {

using testing::TempDir;
using Outcome = CheckReportResult::Outcome;

const std::string kLines = " \x8d\x73";  // " 行" in Shift_JIS
const std::string kNoData = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

class CheckReport : public ::testing::Test {
protected:
    CheckReport() { report = dir.Write("report.txt", ""); }

    std::string Run(const std::string& textA, const std::string& textB)
    {
        pathA = dir.Write("a.txt", textA);
        pathB = dir.Write("b.txt", textB);
        EXPECT_EQ(Check(), Outcome::Compared);
        return dir.Read("report.txt");
    }

    Outcome Check()
    {
        result = WriteCheckReport(pathA, pathB, report, codeType, options, progress);
        return result.outcome;
    }

    std::string Head(const std::string& msg, int errA, int errB) const
    {
        return "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + pathB + "\r\nMsg=" + msg +
               "\r\nErrA=" + std::to_string(errA) + kLines + "\r\nErrB=" + std::to_string(errB) + kLines +
               "\r\n[RESULT]\r\n[TextA]\r\n";
    }

    TempDir dir;
    int codeType = kCodeSjis;
    CheckOptions options;
    ProgressStep progress;
    std::string report;
    std::string pathA;
    std::string pathB;
    CheckReportResult result;
};

TEST_F(CheckReport, OfEqualTextsIsTheEightFixedLines)
{
    const std::string r = Run("a\r\nb\r\n", "a\nb\n");
    EXPECT_EQ(r, Head("", 0, 0));
}

// A UTF-8 file with a byte-order mark and its twin without one are the same
// text, detected or read as UTF-8.
TEST_F(CheckReport, ReadsAUtf8FileWithAMarkAsItsTwin)
{
    const std::string twin = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\r\nabc\r\n";  // 日本語の
    for (int code : {kCodeAuto, kCodeUtf8}) {
        SCOPED_TRACE(code);
        codeType = code;
        std::string r = Run("\xEF\xBB\xBF" + twin, twin);
        EXPECT_EQ(r, Head("", 0, 0));
        r = Run(twin, "\xEF\xBB\xBF" + twin);
        EXPECT_EQ(r, Head("", 0, 0));
    }
}

TEST_F(CheckReport, QuotesEveryDifferenceWithItsPartner)
{
    std::string r = Run("a\r\n", "b\r\n");
    EXPECT_EQ(r, Head("", 1, 1) + "UDT:A0>a\r\n    B0>b\r\n");
    r = Run("s\r\nx\r\ny\r\ne\r\n", "s\r\ny\r\nx\r\ne\r\nn\r\nnew\r\n");
    EXPECT_EQ(r, Head("", 1, 3) + "MOV:A1>x\r\n    B2>x\r\nINS:B4>n\r\nINS:B5>new\r\n");
    r = Run("k\r\nold\r\nk2\r\n", "k\r\nk2\r\n");
    EXPECT_EQ(r, Head("", 1, 0) + "INS:A1>old\r\n");
    r = Run("a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\nnew\r\n");
    EXPECT_EQ(r, Head("", 0, 1) + "INS:B3>new\r\n");
    r = Run("p\r\nq\r\ngone\r\n", "q\r\np\r\nadded\r\n");
    EXPECT_EQ(r, Head("", 2, 2) + "MOV:A0>p\r\n    B1>p\r\nINS:A2>gone\r\nINS:B2>added\r\n");
}

TEST_F(CheckReport, QuotesTheLinesAsLoadedNotAsCompared)
{
    options.TrimLR = true;
    options.Text = true;
    const std::string r = Run("  Key \r\nabc\r\n", "key\r\nAbd\r\n");
    EXPECT_EQ(r, Head("", 1, 1) + "UDT:A1>abc\r\n    B1>Abd\r\n");
}

TEST_F(CheckReport, GivesTheEnginesMessageWithThePathInShiftJis)
{
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = dir.Write("ファイル.txt", "\r\n \r\n");
    ASSERT_EQ(Check(), Outcome::Compared);
    const std::string sjisB = dir.Dir() + "\x83\x74\x83\x40\x83\x43\x83\x8b.txt";
    EXPECT_EQ(dir.Read("report.txt"), "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + sjisB + "\r\nMsg=" + kNoData + sjisB +
                                          "\r\nErrA=0" + kLines + "\r\nErrB=0" + kLines +
                                          "\r\n[RESULT]\r\n[TextA]\r\n");
}

TEST_F(CheckReport, NamesTextAWhenNeitherTextKeepsALine)
{
    pathA = dir.Write("a.txt", "");
    pathB = dir.Write("b.txt", " \r\n");
    ASSERT_EQ(Check(), Outcome::Compared);
    EXPECT_EQ(dir.Read("report.txt"), Head(kNoData + pathA, 0, 0));
}

TEST_F(CheckReport, ReplacesALongerReportEntirely)
{
    dir.Write("report.txt", std::string(5000, 'x'));
    const std::string r = Run("a\r\n", "a\r\n");
    EXPECT_EQ(r, Head("", 0, 0));
}

// A text that cannot be read leaves no message and no entries: the report
// then reads as for two equal texts, and the outcome tells the difference.
TEST_F(CheckReport, OfATextThatCannotBeReadReadsAsEqualTextsButIsAFailure)
{
    pathA = dir.Path("vanished.txt");
    pathB = dir.Write("b.txt", "b\r\n");
    EXPECT_EQ(Check(), Outcome::InputFailed);
    EXPECT_NE(result.reason.find("vanished.txt"), std::string::npos) << result.reason;
    EXPECT_EQ(dir.Read("report.txt"), Head("", 0, 0));
}

// A comparison that runs out of memory after it has found differences
// leaves none of them in the report.
TEST_F(CheckReport, OfAComparisonThatFailsHalfWayHasNoEntries)
{
    pathA = dir.Write("a.txt", "x\r\ny\r\n");
    pathB = dir.Write("b.txt", "y\r\nz\r\n");
    int steps = 0;
    progress = [&steps] {
        if (++steps == 11) throw std::bad_alloc();
    };
    EXPECT_EQ(Check(), Outcome::InputFailed);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(dir.Read("report.txt"), Head("", 0, 0));
    EXPECT_EQ(steps, 11);
}

TEST_F(CheckReport, ThatCannotBeOpenedIsAFailure)
{
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = pathA;
    const std::string readOnly = dir.Write("read-only.txt", "keep");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    for (const std::string& target : {dir.Path("no folder/report.txt"), dir.Dir(), readOnly}) {
        report = target;
        EXPECT_EQ(Check(), Outcome::ReportFailed) << target;
        EXPECT_NE(result.reason.find(target), std::string::npos) << result.reason;
    }
    EXPECT_EQ(dir.Read("read-only.txt"), "keep") << "a read-only report is left as it was";
}

// The report is rewritten where it stands, so it stays incomplete when the
// disk fills half way; the outcome says so, and no other file is left.
TEST_F(CheckReport, ThatFailsHalfWayIsAFailureAndLeavesNoOtherFile)
{
    dir.Write("report.txt", "[INFO]\r\nold report\r\n");
    pathA = dir.Write("a.txt", std::string(4000, 'a') + "\r\n");
    pathB = dir.Write("b.txt", std::string(4000, 'b') + "\r\n");
    Outcome outcome = Outcome::Compared;
    {
        const testing::FileSizeLimit limit(1000);
        outcome = Check();
    }
    EXPECT_EQ(outcome, Outcome::ReportFailed);
    EXPECT_NE(result.reason.find(report), std::string::npos);
    const std::string written = dir.Read("report.txt");
    EXPECT_EQ(written.size(), 1000u);
    EXPECT_EQ(written.substr(0, 8), "[INFO]\r\n");
    EXPECT_EQ(dir.Names().size(), 3u);
}

// The calling program made the report file and may read it through the
// descriptor it holds or through another link: the same file gets the
// report, with its mode, owner and links.
TEST_F(CheckReport, IsWrittenIntoTheSameFile)
{
    dir.Write("report.txt", std::string(3000, 'o'));
    std::filesystem::permissions(report, std::filesystem::perms(0640));
    std::filesystem::create_hard_link(report, dir.Path("link.txt"));
    // Only a superuser can give the file away: the owner then is another
    // user's, whom a new file could not keep.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(report.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(report.c_str(), &before), 0);
    const int held = ::open(report.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    const std::string r = Run("a\r\n", "b\r\n");
    EXPECT_EQ(r, Head("", 1, 1) + "UDT:A0>a\r\n    B0>b\r\n");
    char buffer[4096];
    const ssize_t n = ::pread(held, buffer, sizeof buffer, 0);
    ::close(held);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), r) << "read through the held descriptor";
    EXPECT_EQ(dir.Read("link.txt"), r) << "read through the other link";
    struct stat after {};
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_nlink, 2u);
}

// A folder that takes no new files does not matter: nothing new is made.
TEST_F(CheckReport, InAFolderThatTakesNoNewFilesIsWritten)
{
    const TempDir other;
    const std::string folder = other.Path("closed");
    std::filesystem::create_directory(folder);
    report = folder + "/report.txt";
    std::ofstream(report) << "old";
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = pathA;
    EXPECT_EQ(Check(), Outcome::Compared) << result.reason;
    std::ifstream in(report, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Head("", 0, 0));
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
}

// A pipe gets the report as its reader reads; a pipe nobody reads is refused
// at once instead of waiting for a reader that never comes.
TEST_F(CheckReport, IntoAPipe)
{
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = dir.Write("b.txt", "b\r\n");
    report = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    EXPECT_EQ(Check(), Outcome::ReportFailed);
    EXPECT_NE(result.reason.find(report), std::string::npos);

    const int reader = ::open(report.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, 0);
    // A writer of the test's own keeps the reader from seeing the end before
    // the check has opened the pipe.
    const int keeper = ::open(report.c_str(), O_WRONLY);
    ASSERT_GE(keeper, 0);
    std::string received;
    std::thread drain([&] {
        char buffer[256];
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) != 0;)
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
    });
    EXPECT_EQ(Check(), Outcome::Compared) << result.reason;
    ::close(keeper);
    drain.join();
    ::close(reader);
    EXPECT_EQ(received, Head("", 1, 1) + "UDT:A0>a\r\n    B0>b\r\n");
}

// A report named through a link is written into the file the link names.
TEST_F(CheckReport, ThroughALinkRewritesTheLinkedFile)
{
    dir.Write("real.txt", "old");
    std::filesystem::remove(report);
    std::filesystem::create_symlink(dir.Path("real.txt"), report);
    const std::string throughLink = Run("a\r\n", "a\r\n");
    EXPECT_EQ(throughLink, Head("", 0, 0));
    EXPECT_TRUE(std::filesystem::is_symlink(report));
    EXPECT_EQ(dir.Read("real.txt"), Head("", 0, 0));
}

}  // namespace
}  // namespace tovali
