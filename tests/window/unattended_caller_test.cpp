// The unattended check as a calling program uses it: the caller makes the
// report file with mkstemp, starts the program with raw argument bytes, waits
// for its exit status and reads the report through the descriptor it still
// holds.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options/written_settings.h"
#include "support/file_size_limit.h"
#include "support/program_process.h"
#include "support/temp_dir.h"

namespace {

using tovali::test::Finished;
using tovali::test::ProgramCopy;
using tovali::test::RunProgram;

class CallingProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("a.txt", "same\r\nold line\r\n");
        Write("b.txt", "same\r\nnew line\r\n");
        char report[] = "/tmp/tovali_report_XXXXXX";
        held_ = ::mkstemp(report);
        ASSERT_GE(held_, 0);
        report_ = report;
    }
    void TearDown() override
    {
        if (held_ >= 0) ::close(held_);
        ::unlink(report_.c_str());
    }

    std::string Path(const std::string& name) const { return program_.Path(name); }
    void Write(const std::string& name, const std::string& bytes) const { program_.Write(name, bytes); }
    Finished Run(const std::vector<std::string>& args) const { return program_.Run(args); }

    // The report as the caller sees it through its own descriptor.
    std::string ReadHeld() const
    {
        std::string bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(held_, buffer, sizeof buffer, at);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        return bytes;
    }

    std::string Report(const std::string& pathA, const std::string& pathB, const std::string& rest) const
    {
        return "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + pathB + "\r\n" + rest;
    }

    ProgramCopy program_;
    std::string report_;
    int held_ = -1;
};

TEST_F(CallingProgram, ReadsTheReportThroughItsOwnDescriptor)
{
    const Finished run = Run({"texta=" + Path("a.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadHeld(), Report(Path("a.txt"), Path("b.txt"),
                                 "Msg=\r\nErrA=1 \x8D\x73\r\nErrB=1 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"
                                 "UDT:A1>old line\r\n    B1>new line\r\n"));
    struct stat st {};
    ASSERT_EQ(::fstat(held_, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "mkstemp's mode stays";
    EXPECT_EQ(st.st_nlink, 1u) << "the name still leads to the held file";
}

// A file name that is not valid UTF-8 is found as the bytes it is.
TEST_F(CallingProgram, FindsAFileWhoseNameIsNoUtf8)
{
    Write("caf\xE9.txt", "same\r\nold line\r\n");
    const Finished run = Run({"texta=" + Path("caf\xE9.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    const std::string report = ReadHeld();
    EXPECT_NE(report.find("UDT:A1>old line\r\n"), std::string::npos) << report;
}

// The report names each text as the caller can match it: a UTF-8 name in
// Shift_JIS, any other name as the bytes it is (not as '?'s), also in the
// message of a text that keeps no line.
TEST_F(CallingProgram, NamesEachTextAsItsBytesUnlessTheyAreUtf8)
{
    const std::string sjisName = "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt in Shift_JIS
    const struct {
        const char* name;
        std::string file;
        std::string reported;
    } cases[] = {
        {"Utf8", "テスト.txt", sjisName},
        {"ShiftJis", sjisName, sjisName},
        {"Latin1", "caf\xE9.txt", "caf\xE9.txt"},
        {"CutUtf8", "a\xE3\x83.txt", "a\xE3\x83.txt"},
    };
    const std::string noData = "\x83\x66\x81\x5B\x83\x5E\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
    const std::string dir = Path("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.file, "same\r\nold line\r\n");
        Write("empty " + c.file, "");
        const Finished run = Run({"texta=" + Path(c.file), "textb=" + Path("b.txt"), "ret=" + report_});
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadHeld(), Report(dir + c.reported, Path("b.txt"),
                                     "Msg=\r\nErrA=1 \x8D\x73\r\nErrB=1 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"
                                     "UDT:A1>old line\r\n    B1>new line\r\n"));
        const Finished swapped = Run({"texta=" + Path("b.txt"), "textb=" + Path("empty " + c.file), "ret=" + report_});
        ASSERT_TRUE(swapped.ended);
        EXPECT_EQ(ReadHeld(), Report(Path("b.txt"), dir + "empty " + c.reported,
                                     "Msg=" + noData + dir + "empty " + c.reported +
                                         "\r\nErrA=0 \x8D\x73\r\nErrB=0 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"));
    }
}

// Each outcome with its status: the caller can tell a failed check from two
// equal texts, and a report it may not write is left as it was.
TEST_F(CallingProgram, LearnsTheOutcomeFromTheExitStatus)
{
    const Finished equal = Run({"texta=" + Path("a.txt"), "textb=" + Path("a.txt"), "ret=" + report_});
    ASSERT_TRUE(equal.ended);
    EXPECT_EQ(equal.status, 0) << "two equal texts";

    const int locked = ::open(Path("b.txt").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    const Finished unread = Run({"texta=" + Path("a.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
    ::close(locked);
    ASSERT_TRUE(unread.ended);
    EXPECT_EQ(unread.status, 2) << "a text that could not be read";
    EXPECT_EQ(ReadHeld(), Report(Path("a.txt"), Path("b.txt"),
                                 "Msg=\r\nErrA=0 \x8D\x73\r\nErrB=0 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"));

    ASSERT_EQ(::pwrite(held_, "kept", 4, 0), 4);
    ASSERT_EQ(::ftruncate(held_, 4), 0);
    ASSERT_EQ(::fchmod(held_, 0444), 0);
    const Finished refused = Run({"texta=" + Path("a.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.status, 1) << "a read-only report";
    EXPECT_EQ(ReadHeld(), "kept");
}

// A caller's file-size limit below the report's size: the check says why
// and ends with status 1, instead of being ended by the limit's signal.
TEST_F(CallingProgram, AFileSizeLimitEndsWithStatusOne)
{
    const Finished limited = [&] {
        // The limit is inherited by the program; this process ignores the
        // signal meanwhile, and writes nothing.
        const tovali::testing::FileSizeLimit limit(16);
        return Run({"texta=" + Path("a.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
    }();
    ASSERT_TRUE(limited.ended) << "ended by a signal";
    EXPECT_EQ(limited.status, 1);
}

// The check writes the settings file it read as the main window always
// wrote it at its end, byte for byte, though it builds no window now.
TEST_F(CallingProgram, LeavesTheSettingsFileAsTheWindowAlwaysDid)
{
    for (const tovali::test::WrittenSettings& c : tovali::test::kWrittenSettings) {
        SCOPED_TRACE(c.name);
        std::remove(Path("TovaliDiff.INI").c_str());
        if (c.before) Write("TovaliDiff.INI", c.before);
        const Finished run = Run({"texta=" + Path("a.txt"), "textb=" + Path("b.txt"), "ret=" + report_});
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(program_.Read("TovaliDiff.INI"), c.after);
    }
}

// The check needs nothing of the window: the main program alone runs it,
// and without the window program beside it a window start ends at once
// with status 1 instead of waiting.
TEST(CheckWithoutWindow, TheMainProgramAloneRunsTheCheck)
{
    tovali::testing::TempDir dir;
    std::filesystem::copy_file(TOVALI_MAIN_EXE, dir.Path("TovaliDiff"));
    dir.Write("a.txt", "same\r\nold line\r\n");
    dir.Write("b.txt", "same\r\nnew line\r\n");
    dir.Write("r.txt", "");
    const Finished check =
        RunProgram(dir.Path("TovaliDiff"),
                   {"texta=" + dir.Path("a.txt"), "textb=" + dir.Path("b.txt"), "ret=" + dir.Path("r.txt")});
    ASSERT_TRUE(check.ended);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(dir.Read("r.txt"), "[INFO]\r\nTextA=" + dir.Path("a.txt") + "\r\nTextB=" + dir.Path("b.txt") +
                                     "\r\nMsg=\r\nErrA=1 \x8D\x73\r\nErrB=1 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"
                                     "UDT:A1>old line\r\n    B1>new line\r\n");
    EXPECT_NE(dir.Read("TovaliDiff.INI"), "") << "the settings file is written";

    const Finished window = RunProgram(dir.Path("TovaliDiff"), {"texta=" + dir.Path("a.txt")});
    ASSERT_TRUE(window.ended);
    EXPECT_EQ(window.status, 1);
}

}  // namespace
