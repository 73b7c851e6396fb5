// Hostile input, as a calling program and a user meet it: huge lines, masses
// of empty lines, random bytes as texts, settings and result files, reports
// that cannot be replaced or are folders. Each run ends with a clear outcome
// and the right status, within its time and a bounded memory, and leaves the
// input files as they were. (Sizes that would make the tests slow are in
// bench/hostile.sh.)
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QDir>

#include <gtest/gtest.h>

#include "support/program_process.h"
#include "support/window_fixture.h"

namespace {

using tovali::test::Finished;
using tovali::test::ProgramCopy;

constexpr std::size_t kHugeLine = 100'000'000;
constexpr int kManyEmptyLines = 10'000'000;
constexpr std::size_t kRandomBytes = 1 << 20;
// Far above what any of these runs needs (a few hundred MB, also with the
// address checker), far below what a copy per line or per byte would take.
constexpr long kMemoryBoundKb = 1'500'000;

const std::string kNoData = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const std::string kLines = " \x8d\x73";

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

class HostileRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Write("a.txt", "same\r\nold\r\n");
        program_.Write("report.txt", "old report");
    }

    std::string Path(const std::string& name) const { return program_.Path(name); }

    Finished Check(const std::string& a, const std::string& b, const std::string& report,
                   std::chrono::seconds timeout = std::chrono::seconds(120)) const
    {
        return program_.Run({"texta=" + a, "textb=" + b, "ret=" + report}, timeout);
    }

    std::string Head(const std::string& a, const std::string& b, const std::string& msg, int errA, int errB) const
    {
        return "[INFO]\r\nTextA=" + a + "\r\nTextB=" + b + "\r\nMsg=" + msg + "\r\nErrA=" + std::to_string(errA) +
               kLines + "\r\nErrB=" + std::to_string(errB) + kLines + "\r\n[RESULT]\r\n[TextA]\r\n";
    }

    ProgramCopy program_;
};

TEST_F(HostileRun, TheUnattendedCheckEndsWithAClearOutcome)
{
    struct Case {
        const char* name;
        std::function<void()> make;  // makes "text.txt", and whatever else the case needs
        std::string report;          // the report file's name
        int status;
        std::function<void(const std::string& report)> expect;
    } const cases[] = {
        {"a single 100 MB line", [&] { program_.Write("text.txt", std::string(kHugeLine, 'x') + "\r\n"); },
         "report.txt", 0,
         [&](const std::string& r) {
             const std::string head = Head(Path("text.txt"), Path("a.txt"), "", 1, 2) + "UDT:A0>";
             const std::string tail = "\r\n    B0>same\r\nINS:B1>old\r\n";
             ASSERT_EQ(r.size(), head.size() + kHugeLine + tail.size());
             EXPECT_EQ(r.substr(0, head.size()), head);
             EXPECT_EQ(r.substr(head.size() + kHugeLine), tail);
         }},
        {"ten million empty lines",
         [&] {
             std::string text(2 * std::size_t{kManyEmptyLines}, '\n');
             for (std::size_t i = 0; i < text.size(); i += 2) text[i] = '\r';
             program_.Write("text.txt", text);
         },
         "report.txt", 0,
         [&](const std::string& r) {
             EXPECT_EQ(r, Head(Path("text.txt"), Path("a.txt"), kNoData + Path("text.txt"), 0, 0));
         }},
        {"random bytes as a text", [&] { program_.Write("text.txt", RandomBytes(kRandomBytes, 1)); }, "report.txt", 0,
         [&](const std::string& r) { EXPECT_EQ(r.rfind("[INFO]\r\nTextA=", 0), 0u); }},
        {"a settings file of random bytes",
         [&] {
             program_.Write("text.txt", "same\r\nnew\r\n");
             program_.Write("TovaliDiff.INI", RandomBytes(kRandomBytes, 2));
         },
         "report.txt", 0,
         [&](const std::string& r) {
             EXPECT_EQ(r, Head(Path("text.txt"), Path("a.txt"), "", 1, 1) + "UDT:A1>new\r\n    B1>old\r\n");
         }},
        {"a report in a folder that takes no new files",
         [&] {
             program_.Write("text.txt", "same\r\nold\r\n");
             std::filesystem::create_directory(Path("closed"));
             program_.Write("closed/report.txt", "old report");
             std::filesystem::permissions(Path("closed"), std::filesystem::perms(0555));
         },
         "closed/report.txt", 0,
         [&](const std::string& r) { EXPECT_EQ(r, Head(Path("text.txt"), Path("a.txt"), "", 0, 0)); }},
        {"a read-only report",
         [&] {
             program_.Write("text.txt", "same\r\nold\r\n");
             std::filesystem::permissions(Path("report.txt"), std::filesystem::perms(0444));
         },
         "report.txt", 1, [&](const std::string& r) { EXPECT_EQ(r, "old report"); }},
    };
    for (const Case& c : cases) {
        program_.Write("report.txt", "old report");
        std::filesystem::remove(Path("TovaliDiff.INI"));
        c.make();
        const std::string before = program_.Read("text.txt");
        const Finished run = Check(Path("text.txt"), Path("a.txt"), Path(c.report));
        ASSERT_TRUE(run.ended) << c.name << ": the check did not end by itself";
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_LT(run.peakKb, kMemoryBoundKb) << c.name;
        c.expect(program_.Read(c.report));
        EXPECT_TRUE(program_.Read("text.txt") == before) << c.name << ": the text was changed";
        EXPECT_EQ(program_.Read("a.txt"), "same\r\nold\r\n") << c.name;
        std::filesystem::permissions(Path("report.txt"), std::filesystem::perms(0644));
    }
}

// A folder is no report file, so there is no unattended check: both texts
// are loaded into the window, which stays open for its user, and the folder
// is left alone.
TEST_F(HostileRun, AReportThatIsAFolderOpensTheWindowInstead)
{
    std::filesystem::create_directory(Path("folder"));
    program_.Write("folder/inside.txt", "kept");
    const Finished run = Check(Path("a.txt"), Path("a.txt"), Path("folder"), std::chrono::seconds(3));
    EXPECT_FALSE(run.ended) << "the window waits for its user; status " << run.status;
    EXPECT_EQ(program_.Read("folder/inside.txt"), "kept");
}

// The window opening the same files: each is loaded and compared, with the
// message its comparison gives, never a crash.
class HostileWindow : public tovali::test::WindowTest {};

TEST_F(HostileWindow, OpensHostileFilesAndComparesThem)
{
    struct Case {
        const char* name;
        std::string bytes;
        int lines;  // in TextA's pane
    } const cases[] = {
        {"a single 100 MB line", std::string(kHugeLine, 'x'), 1},
        {"random bytes", RandomBytes(kRandomBytes, 3), -1},
        {"a million empty lines", std::string(1'000'000, '\n'), 1'000'000},
    };
    folder.WriteFile(QStringLiteral("b.txt"), "same\r\n");
    for (const Case& c : cases) {
        folder.WriteFile(QStringLiteral("a.txt"), c.bytes);
        TForm1& w = Start({QStringLiteral("texta=") + folder.File(QStringLiteral("a.txt")),
                           QStringLiteral("textb=") + folder.File(QStringLiteral("b.txt"))});
        if (c.lines >= 0) {
            EXPECT_EQ(w.MemoA->Lines().Count(), c.lines) << c.name;
        }
        EXPECT_EQ(w.MemoB->Lines().Count(), 1) << c.name;
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_TRUE(folder.ReadFile(QStringLiteral("a.txt")) == c.bytes) << c.name << ": the file was changed";
        Finish();
        dialogs.Clear();
    }
}

// A result file of random bytes reads as damaged or as the entries it holds,
// and leaves the window working.
TEST_F(HostileWindow, ReadsAResultFileOfRandomBytes)
{
    TForm1& w = Start();
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("check"))));
    for (unsigned seed = 10; seed < 14; ++seed) {
        folder.WriteFile(QStringLiteral("check/pair.ret"), RandomBytes(kRandomBytes / 16, seed));
        std::string msg;
        msg = w.Session.ReadResultFile("pair.ret");
        EXPECT_EQ(msg, "結果ファイルが破損しています。") << seed;
    }
    folder.WriteFile(QStringLiteral("check/pair.ret"), "[TextA]\r\n1,0,1\r\n[TextB]\r\n");
    std::string msg;
    msg = w.Session.ReadResultFile("pair.ret");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(w.DiffsA.size(), 1u);
}

}  // namespace
