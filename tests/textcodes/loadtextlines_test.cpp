#include "textcodes/loadtextlines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/codepage.h"
#include "support/temp_dir.h"
#include "textcodes/utilconvcode.h"

namespace tovali {
namespace {

using Lines = std::vector<std::string>;

// Starts with a kanji, so detection decides on the first line in each code;
// has 0x5C second bytes, half-width kana, an empty line and row 13.
const Lines kUtf8Lines = {
    "日本語のテキストです。", "ABC abc 123", "", "半角ｶﾀｶﾅと全角ＡＢＣ", "記号：①～￢", "表示 ソフト",
};

Lines Converted(const Lines& lines, std::string (*convert)(std::string_view))
{
    Lines out;
    for (const std::string& line : lines) out.push_back(convert(line));
    return out;
}

std::string Utf8ToSjisLine(std::string_view line) { return codepage::Utf8ToSjis(line); }

const Lines kSjisLines = Converted(kUtf8Lines, Utf8ToSjisLine);
const Lines kEucLines = Converted(kSjisLines, SjisToEuc);

std::string Joined(const Lines& lines, const std::string& end, bool finalEnd)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalEnd) text += end;
    }
    return text;
}

class LoadTextLinesTest : public TempDirTest {
protected:
    TextCode Load(int code, const std::string& bytes, StringList& list)
    {
        return LoadTextLines(code, list, Write("file.txt", bytes));
    }
    Lines LoadLines(int code, const std::string& bytes, TextCode* chosen = nullptr)
    {
        StringList list;
        const TextCode c = Load(code, bytes, list);
        if (chosen) *chosen = c;
        return list.ToVector();
    }
};

struct FileCode {
    const char* name;
    const Lines* lines;
    TextCode code;
};

const FileCode kFileCodes[] = {
    {"shift_jis", &kSjisLines, kCodeSjis},
    {"euc-jp", &kEucLines, kCodeEuc},
    {"utf-8", &kUtf8Lines, kCodeUtf8},
};

// Every code and line-end style through every code setting.
TEST_F(LoadTextLinesTest, FixturesInEveryCodeAndLineEnd)
{
    const std::string ends[] = {"\r\n", "\n", "\r"};
    for (const FileCode& file : kFileCodes) {
        for (const std::string& end : ends) {
            for (bool finalEnd : {false, true}) {
                const std::string bytes = Joined(*file.lines, end, finalEnd);
                SCOPED_TRACE(std::string(file.name) + (finalEnd ? " with" : " without") + " final end " +
                             std::to_string(end.size() == 2 ? 0 : end[0]));
                TextCode chosen;
                EXPECT_EQ(LoadLines(kCodeAuto, bytes, &chosen), kSjisLines);
                EXPECT_EQ(chosen, file.code);
                EXPECT_EQ(LoadLines(file.code, bytes, &chosen), kSjisLines);
                EXPECT_EQ(chosen, file.code);
                EXPECT_EQ(LoadLines(kCodeSjis, bytes, &chosen), *file.lines);
                EXPECT_EQ(chosen, kCodeSjis);
                for (int other : {kCodeEuc, kCodeUtf8}) {
                    EXPECT_EQ(LoadLines(other, bytes, &chosen).size(), file.lines->size());
                    EXPECT_EQ(chosen, other);
                }
            }
        }
    }
}

// A file of some megabytes, converted from its mapping into a block of its
// own whose pages come ahead of the writes: the same lines as the small one,
// detected and told.
TEST_F(LoadTextLinesTest, LargeFilesInEveryCode)
{
    constexpr int kRepeats = 40000;
    Lines expected;
    for (int i = 0; i < kRepeats; ++i) expected.insert(expected.end(), kSjisLines.begin(), kSjisLines.end());
    for (const FileCode& file : kFileCodes) {
        SCOPED_TRACE(file.name);
        Lines lines;
        for (int i = 0; i < kRepeats; ++i) lines.insert(lines.end(), file.lines->begin(), file.lines->end());
        const std::string bytes = Joined(lines, "\n", true);
        TextCode chosen;
        EXPECT_EQ(LoadLines(kCodeAuto, bytes, &chosen), expected);
        EXPECT_EQ(chosen, file.code);
        EXPECT_EQ(LoadLines(file.code, bytes), expected);
    }
}

TEST_F(LoadTextLinesTest, MixedLineEnds)
{
    EXPECT_EQ(LoadLines(kCodeAuto, "a\r\nb\rc\nd\n\re"), (Lines{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(LoadLines(kCodeEuc, "\r\n\n\r"), (Lines{"", "", ""}));
    EXPECT_EQ(LoadLines(kCodeUtf8, "\n\n"), (Lines{"", ""}));
}

TEST_F(LoadTextLinesTest, EmptyFileIsDetectedAsBinaryAndReadAsShiftJis)
{
    TextCode chosen = kCodeAuto;
    EXPECT_TRUE(LoadLines(kCodeAuto, "", &chosen).empty());
    EXPECT_EQ(chosen, kCodeSjis);
}

TEST_F(LoadTextLinesTest, NulEndsTheText)
{
    const std::string bytes = kSjisLines[0] + "\r\nab" + std::string(1, '\0') + "cd\r\nef\r\n";
    EXPECT_EQ(LoadLines(kCodeAuto, bytes), (Lines{kSjisLines[0], "ab"}));
}

TEST_F(LoadTextLinesTest, Utf16MarkedFilesStayUnconverted)
{
    TextCode chosen;
    const std::string utf16 = std::string("\xFF\xFE"
                                          "A\0B\0C\0\r\0\n\0",
                                          12);
    EXPECT_EQ(LoadLines(kCodeAuto, utf16, &chosen), Lines{std::string("\xFF\xFE"
                                                                      "A")});
    EXPECT_EQ(chosen, kCodeSjis);
}

// A UTF-8 byte-order mark means UTF-8: detected or told, the file is
// converted and the mark is no part of its first line, so it reads as its
// twin without the mark. Told Shift_JIS or EUC-JP, the bytes are the user's.
TEST_F(LoadTextLinesTest, AUtf8MarkMeansUtf8)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string twin = Joined(kUtf8Lines, "\r\n", true);
    const struct {
        const char* name;
        std::string bytes;
        int code;
        Lines lines;
        TextCode chosen;
    } cases[] = {
        {"detected", mark + twin, kCodeAuto, kSjisLines, kCodeUtf8},
        {"told UTF-8", mark + twin, kCodeUtf8, kSjisLines, kCodeUtf8},
        {"ASCII behind the mark", mark + "abc\r\ndef\r\n", kCodeAuto, Lines{"abc", "def"}, kCodeUtf8},
        {"the mark alone", mark + "\r\n", kCodeAuto, Lines{""}, kCodeUtf8},
        {"the mark with no line end", mark + "x", kCodeAuto, Lines{"x"}, kCodeUtf8},
        {"told Shift_JIS", mark + "abc\r\n", kCodeSjis, Lines{mark + "abc"}, kCodeSjis},
        {"the mark's bytes later on", "abc\r\n" + mark + "d\r\n", kCodeUtf8, Lines{"abc", "?d"}, kCodeUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextCode chosen = kCodeAuto;
        EXPECT_EQ(LoadLines(c.code, c.bytes, &chosen), c.lines);
        EXPECT_EQ(chosen, c.chosen);
    }
    EXPECT_EQ(LoadLines(kCodeAuto, mark + twin), LoadLines(kCodeAuto, twin));
}

TEST_F(LoadTextLinesTest, Utf8BeyondTheProbeIsConvertedOnlyWhenTold)
{
    const std::string bytes = std::string(1100, 'a') + "\r\n" + Joined(kUtf8Lines, "\r\n", true);
    TextCode chosen;
    Lines lines = LoadLines(kCodeUtf8, bytes, &chosen);
    EXPECT_EQ(chosen, kCodeUtf8);
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), kSjisLines);
    lines = LoadLines(kCodeAuto, bytes, &chosen);
    EXPECT_EQ(chosen, kCodeSjis);
    EXPECT_EQ(Lines(lines.begin() + 1, lines.end()), kUtf8Lines);
}

TEST_F(LoadTextLinesTest, FailedConversionKeepsTheWholeFileAsRead)
{
    Lines euc = kEucLines;
    euc[4] += "\xA4";  // the fifth line ends with the first byte of a pair
    TextCode chosen;
    EXPECT_EQ(LoadLines(kCodeEuc, Joined(euc, "\r\n", true), &chosen), euc);
    EXPECT_EQ(chosen, kCodeEuc);
}

// A pipe can be read once: a failed conversion still leaves the whole text
// as read, and a pipe is refused unless it is to be read.
TEST_F(LoadTextLinesTest, APipeReadToItsEndFallsBackToItsOwnBytes)
{
    Lines euc = kEucLines;
    euc[4] += "\xA4";
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StringList list;
    EXPECT_THROW(LoadTextLines(kCodeEuc, list, fifo), FileError);
    const std::string bytes = Joined(euc, "\r\n", true);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    EXPECT_EQ(LoadTextLines(kCodeEuc, list, fifo, Pipes::ReadToEnd), kCodeEuc);
    writer.join();
    EXPECT_EQ(list.ToVector(), euc);
}

TEST_F(LoadTextLinesTest, InvalidUtf8BecomesDefaultCharacters)
{
    EXPECT_EQ(LoadLines(kCodeUtf8, "a\xFF"
                                   "b\r\n\xE3\x81\r\n\xC3\xA9"),
              (Lines{"a?b", "?", "?"}));
}

TEST_F(LoadTextLinesTest, BinaryFileInEveryCode)
{
    std::mt19937 random(5);
    std::string bytes(100000, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 255 + 1);
    StringList raw;
    raw.AssignText(bytes);
    for (int code : {kCodeAuto, kCodeSjis, kCodeEuc, kCodeUtf8}) {
        StringList list;
        const TextCode chosen = Load(code, bytes, list);
        EXPECT_EQ(list.size(), raw.size()) << code;
        if (code == kCodeAuto) {
            EXPECT_EQ(chosen, kCodeSjis);
        }
    }
}

TEST_F(LoadTextLinesTest, HugeUtf8Line)
{
    const std::size_t characters = (50u << 20) / 3;
    std::string utf8;
    utf8.reserve(characters * 3);
    for (std::size_t i = 0; i < characters; ++i) utf8 += "\xE3\x81\x82";
    StringList list;
    EXPECT_EQ(Load(kCodeAuto, utf8, list), kCodeUtf8);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].size(), characters * 2);
    EXPECT_EQ(list[0].substr(list[0].size() - 4), "\x82\xA0\x82\xA0");
}

TEST_F(LoadTextLinesTest, UnknownCodeSettingReadsAsIs)
{
    TextCode chosen;
    EXPECT_EQ(LoadLines(7, Joined(kEucLines, "\n", false), &chosen), kEucLines);
    EXPECT_EQ(chosen, kCodeSjis);
}

TEST_F(LoadTextLinesTest, OpenAndReadErrorsReachTheCallerAndKeepTheList)
{
    std::vector<std::string> unreadable = {dir_ + "/missing.txt", dir_, "/proc/self/mem"};
    if (geteuid() != 0) {
        // Permissions do not hold root back.
        unreadable.push_back(Write("locked.txt", "x\n"));
        ASSERT_EQ(chmod(unreadable.back().c_str(), 0), 0);
    }
    for (const std::string& path : unreadable) {
        for (int code : {kCodeAuto, kCodeSjis, kCodeEuc, kCodeUtf8}) {
            StringList list;
            list.Append("kept");
            EXPECT_THROW(LoadTextLines(code, list, path), FileError) << path;
            EXPECT_EQ(list.ToVector(), Lines{"kept"});
        }
    }
}

// The lines of a comparison of a large file are the file's own pages. A file
// shortened after it was loaded reads as zeros past its new end, and the
// comparison learns that what it read is not what the file holds; the file
// itself and a pane's copy are untouched by a conversion in place.
TEST_F(LoadTextLinesTest, AFileShortenedAfterLoadingIsReportedNotRead)
{
    std::string text;
    std::size_t count = 0;
    while (text.size() < kMappedFrom) text += "line " + std::to_string(count++) + "\r\n";
    const std::string path = Write("long.txt", text);
    StringList list;
    LoadTextLines(kCodeSjis, list, path);
    ASSERT_EQ(list.size(), count);
    EXPECT_NO_THROW(CheckNotShortened(list, path));
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (const char c : list[i]) zeros += c == '\0';
    EXPECT_GT(zeros, 0u);
    EXPECT_TRUE(list.Truncated());
    try {
        CheckNotShortened(list, path);
        ADD_FAILURE() << "no error for a shortened file";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(kShortenedWhileRead), std::string::npos);
    }
}

// A small file is read, not mapped: shortened after loading, it leaves the
// lines as they were read, and nothing is reported.
TEST_F(LoadTextLinesTest, ASmallFileShortenedAfterLoadingKeepsItsLines)
{
    std::string text;
    Lines expected;
    for (int i = 0; i < 2000; ++i) {
        expected.push_back("line " + std::to_string(i));
        text += expected.back() + "\r\n";
    }
    ASSERT_LT(text.size(), kMappedFrom);
    const std::string path = Write("short.txt", text);
    StringList list;
    LoadTextLines(kCodeSjis, list, path);
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    EXPECT_EQ(list.ToVector(), expected);
    EXPECT_FALSE(list.Truncated());
    EXPECT_NO_THROW(CheckNotShortened(list, path));
}

TEST_F(LoadTextLinesTest, ConvertingInPlaceLeavesTheFileAsItWas)
{
    const std::string bytes = Joined(kEucLines, "\n", false);
    const std::string path = Write("euc.txt", bytes);
    StringList list;
    EXPECT_EQ(LoadTextLines(kCodeEuc, list, path), kCodeEuc);
    EXPECT_EQ(list.ToVector(), kSjisLines);
    EXPECT_EQ(Read(path), bytes);
}

// A pane's load: the code that was used, and the lines only when every line
// converted (a pane is left empty otherwise, never half converted).
TEST_F(LoadTextLinesTest, PaneTextSaysWhichCodeWasUsed)
{
    Lines badEuc = kEucLines;
    badEuc[4] += "\xA4";
    struct Case {
        const char* name;
        int code;
        std::string bytes;
        TextCode used;
        bool converted;
        Lines lines;
    };
    const Case cases[] = {
        {"detected EUC-JP", kCodeAuto, Joined(kEucLines, "\n", true), kCodeEuc, true, kSjisLines},
        {"detected UTF-8", kCodeAuto, Joined(kUtf8Lines, "\r\n", false), kCodeUtf8, true, kSjisLines},
        {"detected Shift_JIS", kCodeAuto, Joined(kSjisLines, "\r\n", true), kCodeSjis, true, kSjisLines},
        {"empty", kCodeAuto, "", kCodeSjis, true, {}},
        {"EUC-JP as told", kCodeEuc, Joined(kEucLines, "\r", true), kCodeEuc, true, kSjisLines},
        {"UTF-8 as told", kCodeUtf8, Joined(kUtf8Lines, "\n", true), kCodeUtf8, true, kSjisLines},
        {"a line that does not convert", kCodeEuc, Joined(badEuc, "\n", true), kCodeEuc, false, {}},
        {"detected, then a line that does not convert", kCodeAuto, Joined(badEuc, "\n", true), kCodeEuc, false, {}},
        {"unknown code", 9, Joined(kEucLines, "\n", true), kCodeSjis, true, kEucLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaneText text = LoadPaneText(c.code, Write("pane.txt", c.bytes));
        EXPECT_EQ(text.used, c.used);
        EXPECT_EQ(text.converted, c.converted);
        EXPECT_EQ(text.lines.ToVector(), c.lines);
    }
    EXPECT_THROW(LoadPaneText(kCodeAuto, dir_ + "/missing.txt"), FileError);
}

// Writing back gives the file's bytes in its code, one LF after every line.
TEST_F(LoadTextLinesTest, EncodedLinesReadBackAsTheSameText)
{
    StringList lines;
    for (const std::string& line : kSjisLines) lines.Append(line);
    std::string bytes;
    ASSERT_TRUE(EncodeLines(lines, kCodeEuc, bytes));
    EXPECT_EQ(bytes, Joined(kEucLines, "\n", true));
    ASSERT_TRUE(EncodeLines(lines, kCodeUtf8, bytes));
    EXPECT_EQ(bytes, Joined(kUtf8Lines, "\n", true));
    EXPECT_EQ(LoadPaneText(kCodeAuto, Write("back.txt", bytes)).lines.ToVector(), kSjisLines);

    StringList one;
    one.Append("");
    ASSERT_TRUE(EncodeLines(one, kCodeUtf8, bytes));
    EXPECT_EQ(bytes, "\n");
    // A line that ends with a lead byte has no EUC-JP form.
    lines.Append("ab\x82");
    EXPECT_FALSE(EncodeLines(lines, kCodeEuc, bytes));
}

}  // namespace
}  // namespace tovali
