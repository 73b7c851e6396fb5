#include "platform/text/stringlist.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tovali {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string text;
    Lines lines;
};

const SplitCase kSplitCases[] = {
    {"empty", "", {}},
    {"one line without end", "a", {"a"}},
    {"final line end adds nothing", "a\r\n", {"a"}},
    {"crlf", "a\r\nb", {"a", "b"}},
    {"lone cr and lone lf", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
    {"lf cr ends two lines", "a\n\rb", {"a", "", "b"}},
    {"only line ends", "\r\n\r\n\n\r", {"", "", "", ""}},
    {"one lf", "\n", {""}},
    {"empty last line", "a\r\n\r\n", {"a", ""}},
    {"cr cr lf", "a\r\r\nb", {"a", "", "b"}},
    {"nul ends the text", std::string("ab\ncd\0ef\ngh", 11), {"ab", "cd"}},
    {"nul first", std::string("\0abc", 4), {}},
    {"nul after line end", std::string("a\n\0b", 4), {"a"}},
    {"double-byte bytes stay", "\x95\x5C\r\n\x83\x0D", {"\x95\x5C", "\x83"}},
};

TEST(StringList, SplitsTextIntoLines)
{
    for (const SplitCase& c : kSplitCases) {
        StringList list;
        list.AssignText(c.text);
        EXPECT_EQ(list.ToVector(), c.lines) << c.name;
    }
}

// A plain byte-by-byte splitter to hold the fast one against.
Lines NaiveSplit(const std::string& text)
{
    Lines lines;
    std::string line;
    std::size_t i = 0;
    bool open = false;
    for (; i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

// The list's behaviour does not depend on the width of its line table: each
// of these runs with the real limit of the narrow table and with one so low
// that the table starts narrow and widens on the way.
class StringListTable : public ::testing::TestWithParam<std::uint64_t> {
protected:
    void SetUp() override { detail::g_narrowOffsetLimit = GetParam(); }
    void TearDown() override { detail::g_narrowOffsetLimit = kRealLimit; }
    static constexpr std::uint64_t kRealLimit = 0xFFFFFFFFu;
};

INSTANTIATE_TEST_SUITE_P(Widths, StringListTable, ::testing::Values(0xFFFFFFFFu, 64u),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return info.param == 64u ? std::string("WideningAt64") : std::string("Narrow");
                         });

TEST_P(StringListTable, SplitAgreesWithNaiveSplitterOnRandomTexts)
{
    std::mt19937 random(7);
    const char alphabet[] = {'a', '\r', '\n', 'b', '\x82', 'c', 'd', 'e'};
    for (int round = 0; round < 300; ++round) {
        std::string text(random() % 200, 'x');
        for (char& c : text) c = alphabet[random() % sizeof alphabet];
        if (round % 10 == 0 && !text.empty()) text[random() % text.size()] = '\0';
        StringList list;
        list.AssignText(text);
        ASSERT_EQ(list.ToVector(), NaiveSplit(text)) << round;
    }
}

TEST_P(StringListTable, SetOverwritesOrGrowsAndKeepsOtherLines)
{
    StringList list;
    Lines model;
    std::mt19937 random(11);
    for (int i = 0; i < 50; ++i) {
        const std::string line(random() % 20, static_cast<char>('a' + i % 26));
        list.Append(line);
        model.push_back(line);
    }
    // Enough growth to pack the buffer more than once.
    for (int round = 0; round < 20000; ++round) {
        const std::size_t index = random() % model.size();
        const std::string line(random() % 40, static_cast<char>('A' + round % 26));
        list.Set(index, line);
        model[index] = line;
    }
    EXPECT_EQ(list.ToVector(), model);
}

TEST_P(StringListTable, LinesOfTheListItselfCanBeAppendedAndSet)
{
    StringList list;
    list.Append("first line");
    for (int i = 0; i < 100; ++i) list.Append(list[0]);
    EXPECT_EQ(list.size(), 101u);
    EXPECT_EQ(list[100], "first line");
    list.Set(1, list[0].substr(6));
    EXPECT_EQ(list[1], "line");
    list.Set(1, list[0]);
    list.Set(2, std::string(1000, 'z'));
    list.Set(3, list[2]);
    EXPECT_EQ(list[3], std::string(1000, 'z'));
    EXPECT_EQ(list[0], "first line");
    EXPECT_THROW(list.Set(101, "x"), std::out_of_range);
}

TEST(StringList, ClearAndJoinedText)
{
    StringList list;
    EXPECT_EQ(JoinedText(list), "");
    list.Append("a");
    list.Append("");
    list.Append("\x82\xA0");
    EXPECT_EQ(JoinedText(list), "a\r\n\r\n\x82\xA0\r\n");
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.LineCount(), 0u);
}

// Splitting tells whether the text holds only bytes that decide no code
// (0x08-0x7F but ESC), wherever in a scanned word a loud byte stands; a
// change to the lines makes it unknown.
TEST(StringList, SplittingTellsWhetherEveryByteIsQuiet)
{
    const struct {
        std::string text;
        bool quiet;
    } cases[] = {
        {"", true},         {"abc", true},    {"a\r\nb\rc\n\n", true}, {"\x08\x7F\t~ ", true},
        {"a\x1B$B", false}, {"a\x07", false}, {"\x80", false},         {"\xFF\r\n", false},
    };
    for (const auto& c : cases) {
        StringList list;
        list.AssignText(c.text);
        EXPECT_EQ(list.QuietOnly(), c.quiet) << c.text;
    }
    for (const char loud : {'\x1B', '\x01', '\x82'}) {
        for (std::size_t at = 0; at < 70; ++at) {
            std::string text(70, 'a');
            text[at] = loud;
            StringList list;
            list.AssignText("line\r\n" + text + "\nlast");
            EXPECT_FALSE(list.QuietOnly()) << at << " " << int(loud);
        }
    }
    StringList list;
    list.AssignText("quiet\nlines");
    ASSERT_TRUE(list.QuietOnly());
    list.Set(0, "q");
    EXPECT_FALSE(list.QuietOnly());
}

using LoadFromFile = TempDirTest;

TEST_F(LoadFromFile, ReadsTheWholeFile)
{
    StringList list;
    LoadStringListFromFile(Write("a.txt", "one\r\ntwo\nthree"), list);
    EXPECT_EQ(list.ToVector(), (Lines{"one", "two", "three"}));
    LoadStringListFromFile(Write("empty.txt", ""), list);
    EXPECT_TRUE(list.empty());
}

TEST_F(LoadFromFile, ReadsAFileThatReportsNoSize)
{
    StringList list;
    LoadStringListFromFile("/proc/self/status", list);
    ASSERT_GT(list.size(), 3u);
    EXPECT_EQ(list[0].substr(0, 5), "Name:");
}

// Loading fails with a message that names the path and the reason, and the
// list keeps what it held.
void ExpectFileError(const std::string& path, const std::string& reason)
{
    StringList list;
    list.Append("kept");
    try {
        LoadStringListFromFile(path, list);
        ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(list.ToVector(), Lines{"kept"}) << path;
}

TEST_F(LoadFromFile, FailuresNameThePathAndTheReason)
{
    ExpectFileError(dir_ + "/missing.txt", std::strerror(ENOENT));
    ExpectFileError(dir_, std::strerror(EISDIR));
    // Devices never end or wait for input.
    ExpectFileError("/dev/zero", "通常のファイルではありません");
    ExpectFileError("/dev/null", "通常のファイルではありません");
    // A file that opens but cannot be read, whoever reads it.
    ExpectFileError("/proc/self/mem", std::strerror(EIO));
}

TEST_F(LoadFromFile, UnreadableFileIsAnError)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    const std::string path = Write("locked.txt", "secret\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ExpectFileError(path, std::strerror(EACCES));
}

class Descriptor {
public:
    explicit Descriptor(const std::string& path, int flags) : fd_(open(path.c_str(), flags)) {}
    ~Descriptor()
    {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Others may read the file meanwhile, but a writer that holds it locked keeps
// it from being read.
TEST_F(LoadFromFile, AFileLockedByAWriterIsAnError)
{
    const std::string path = Write("shared.txt", "a\nb\n");
    StringList list;
    {
        Descriptor reader(path, O_RDONLY);
        ASSERT_EQ(flock(reader.get(), LOCK_SH), 0);
        LoadStringListFromFile(path, list);
        EXPECT_EQ(list.ToVector(), (Lines{"a", "b"}));
    }
    {
        Descriptor writer(path, O_RDWR);
        ASSERT_EQ(flock(writer.get(), LOCK_EX), 0);
        ExpectFileError(path, "他のプログラムが書き込み中です");
    }
    {
        Descriptor writer(path, O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(writer.get(), F_OFD_SETLK, &range), 0);
        ExpectFileError(path, "他のプログラムが書き込み中です");
    }
    LoadStringListFromFile(path, list);
    EXPECT_EQ(list.ToVector(), (Lines{"a", "b"}));
}

// A pipe reports no size: read to its end, it is read in pieces until its
// writer is done; refused, the list keeps what it held.
TEST_F(LoadFromFile, ReadsAPipeToItsEndOrRefusesIt)
{
    const std::string path = dir_ + "/pipe";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    StringList list;
    list.Append("old");
    EXPECT_THROW(LoadStringListFromFile(path, list), FileError);
    EXPECT_EQ(list.ToVector(), Lines{"old"});

    Lines expected;
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i) {
        expected.push_back("line " + std::to_string(i));
        text += expected.back() + "\r\n";
    }
    // Opened for reading and writing, the pipe has a writer before the
    // loader opens it; the loader reads on until that writer closes.
    const int keeper = open(path.c_str(), O_RDWR);
    ASSERT_GE(keeper, 0);
    std::thread writer([&] {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = write(keeper, text.data() + done, std::min<std::size_t>(text.size() - done, 10000));
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(keeper);
    });
    LoadStringListFromFile(path, list, tovali::LoadBy::Reading, tovali::Pipes::ReadToEnd);
    writer.join();
    EXPECT_EQ(list.ToVector(), expected);
}

// A pipe read to its end waits for a writer that comes late, instead of
// reading as empty before it comes.
TEST_F(LoadFromFile, APipeReadToItsEndWaitsForItsWriter)
{
    const std::string path = dir_ + "/late";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string text = "late\r\nwriter\r\n";
        ssize_t ignored = write(fd, text.data(), text.size());
        (void)ignored;
        close(fd);
    });
    StringList list;
    LoadStringListFromFile(path, list, tovali::LoadBy::Reading, tovali::Pipes::ReadToEnd);
    writer.join();
    EXPECT_EQ(list.ToVector(), (Lines{"late", "writer"}));
}

TEST_F(LoadFromFile, HugeLineAndBinaryBytes)
{
    std::string huge(50u << 20, 'x');
    huge[12345] = '\x82';
    std::string binary;
    for (int i = 1; i < 256; ++i) binary.push_back(static_cast<char>(i));
    StringList list;
    LoadStringListFromFile(Write("huge.txt", huge + "\r\n" + binary), list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], huge);
    EXPECT_EQ(list[1], binary.substr(0, 9));  // up to the LF (0x0A)
    EXPECT_EQ(list[2], "\x0B\x0C");           // up to the CR (0x0D)
    EXPECT_EQ(list[3], binary.substr(13));
}

struct CommaCase {
    std::string text;
    Lines fields;
};

const CommaCase kCommaCases[] = {
    {"1,2,3", {"1", "2", "3"}},
    {"1, 2,3", {"1", "2", "3"}},
    {"1 2 3", {"1", "2", "3"}},
    {"1 ,2", {"1", "2"}},
    {"  1,2", {"1", "2"}},
    {"\t1\t2 ", {"1", "2"}},
    {"1,,3", {"1", "", "3"}},
    {"1 , , 2", {"1", "", "2"}},
    {",1", {"", "1"}},
    {"1,", {"1", ""}},
    {"1, ", {"1"}},
    {"", {}},
    {"   ", {}},
    {"\"a,b\",c", {"a,b", "c"}},
    {"\"a \"\"b\"\"\"", {"a \"b\""}},
    {"\"\"", {""}},
    {"\"open", {"open"}},
    {"\"ab\"cd,e", {"ab", "cd", "e"}},
    {std::string("a\0b", 3), {"a"}},
    {"\x95\x5C,\x83\x5C", {"\x95\x5C", "\x83\x5C"}},
    {"12,-3,1", {"12", "-3", "1"}},
};

TEST(CommaText, SplitsFieldsAsTheClassicStringList)
{
    for (const CommaCase& c : kCommaCases) EXPECT_EQ(SplitCommaText(c.text), c.fields) << c.text;
}

}  // namespace
}  // namespace tovali
