#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace tovali {
namespace {

using testing::RecordingWindow;
using testing::TempDir;

const std::string kLines = " \x8d\x73";  // " 行" in Shift_JIS
const std::string kNoData = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

class CheckReport : public ::testing::Test {
protected:
    CheckReport() : engine(window) { report = dir.Write("report.txt", ""); }

    std::string Run(const std::string& textA, const std::string& textB) {
        pathA = dir.Write("a.txt", textA);
        pathB = dir.Write("b.txt", textB);
        EXPECT_TRUE(engine.WriteCheckReport(pathA, pathB, report));
        return dir.Read("report.txt");
    }

    std::string Head(const std::string& msg, int errA, int errB) const {
        return "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + pathB + "\r\nMsg=" + msg + "\r\nErrA=" +
               std::to_string(errA) + kLines + "\r\nErrB=" + std::to_string(errB) + kLines +
               "\r\n[RESULT]\r\n[TextA]\r\n";
    }

    TempDir dir;
    RecordingWindow window;
    DiffEngine engine;
    std::string report;
    std::string pathA;
    std::string pathB;
};

TEST_F(CheckReport, OfEqualTextsIsTheEightFixedLines) {
    const std::string r = Run("a\r\nb\r\n", "a\nb\n");
    EXPECT_EQ(r, Head("", 0, 0));
}

TEST_F(CheckReport, QuotesEveryDifferenceWithItsPartner) {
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

TEST_F(CheckReport, QuotesTheLinesAsLoadedNotAsCompared) {
    engine.Options.TrimLR = true;
    engine.Options.Text = true;
    const std::string r = Run("  Key \r\nabc\r\n", "key\r\nAbd\r\n");
    EXPECT_EQ(r, Head("", 1, 1) + "UDT:A1>abc\r\n    B1>Abd\r\n");
}

TEST_F(CheckReport, GivesTheEnginesMessageWithThePathInShiftJis) {
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = dir.Write("ファイル.txt", "\r\n \r\n");
    ASSERT_TRUE(engine.WriteCheckReport(pathA, pathB, report));
    const std::string sjisB = dir.Dir() + "\x83\x74\x83\x40\x83\x43\x83\x8b.txt";
    EXPECT_EQ(dir.Read("report.txt"), "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + sjisB + "\r\nMsg=" + kNoData +
                                          sjisB + "\r\nErrA=0" + kLines + "\r\nErrB=0" + kLines +
                                          "\r\n[RESULT]\r\n[TextA]\r\n");
}

TEST_F(CheckReport, NamesTextAWhenNeitherTextKeepsALine) {
    pathA = dir.Write("a.txt", "");
    pathB = dir.Write("b.txt", " \r\n");
    ASSERT_TRUE(engine.WriteCheckReport(pathA, pathB, report));
    EXPECT_EQ(dir.Read("report.txt"), Head(kNoData + pathA, 0, 0));
}

TEST_F(CheckReport, ReplacesALongerReportEntirely) {
    dir.Write("report.txt", std::string(5000, 'x'));
    const std::string r = Run("a\r\n", "a\r\n");
    EXPECT_EQ(r, Head("", 0, 0));
}

// A text that cannot be read leaves no message and no entries: the report
// then reads as for two equal texts.
TEST_F(CheckReport, OfATextThatCannotBeReadHasNoEntries) {
    pathA = dir.Path("vanished.txt");
    pathB = dir.Write("b.txt", "b\r\n");
    ASSERT_TRUE(engine.WriteCheckReport(pathA, pathB, report));
    EXPECT_EQ(dir.Read("report.txt"), Head("", 0, 0));
}

TEST_F(CheckReport, ThatCannotBeWrittenIsAFailure) {
    pathA = dir.Write("a.txt", "a\r\n");
    std::string failure;
    EXPECT_FALSE(engine.WriteCheckReport(pathA, pathA, dir.Path("no folder/report.txt"), &failure));
    EXPECT_NE(failure.find("report.txt"), std::string::npos);
    EXPECT_FALSE(engine.WriteCheckReport(pathA, pathA, dir.Dir()));
}

// The calling program may still read the old report: a write that stops half
// way leaves it whole, and no temporary file behind.
TEST_F(CheckReport, ThatFailsHalfWayLeavesTheOldReport) {
    const std::string old = "[INFO]\r\nold report\r\n";
    dir.Write("report.txt", old);
    pathA = dir.Write("a.txt", std::string(4000, 'a') + "\r\n");
    pathB = dir.Write("b.txt", std::string(4000, 'b') + "\r\n");
    std::string failure;
    bool written = true;
    {
        const testing::FileSizeLimit limit(1000);
        written = engine.WriteCheckReport(pathA, pathB, report, &failure);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(failure.find(report), std::string::npos);
    EXPECT_EQ(dir.Read("report.txt"), old);
    EXPECT_EQ(dir.Names().size(), 3u);
}

// Exhausted memory may stop the comparison half way: the check fails with a
// message and the old report stays, rather than a wrong report with success.
TEST_F(CheckReport, ThatRunsOutOfMemoryFailsAndLeavesTheOldReport) {
    const std::string old = "[INFO]\r\nold report\r\n";
    dir.Write("report.txt", old);
    pathA = dir.Write("a.txt", "a\r\n");
    pathB = dir.Write("b.txt", "b\r\n");
    window.hideIdentical = true;
    window.onLeave = [] { throw std::bad_alloc(); };
    std::string failure;
    EXPECT_FALSE(engine.WriteCheckReport(pathA, pathB, report, &failure));
    EXPECT_NE(failure.find(report), std::string::npos) << failure;
    EXPECT_NE(failure.find("bad_alloc"), std::string::npos) << failure;
    EXPECT_EQ(dir.Read("report.txt"), old);
}

// A report named through a link is written into the file the link names.
TEST_F(CheckReport, ThroughALinkRewritesTheLinkedFile) {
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
