// The profile file: reading and writing by the rules of Windows profile files.
#include <climits>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/profilefile.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tovali::ProfileFile;
using tovali::ProfileWriteError;

namespace {

// Fixture that points path_ at Test.INI in the test's temporary folder; Put writes raw bytes there
// and Get returns the file's bytes unchanged, so line ends and layout can be compared exactly.
class ProfileFileTest : public tovali::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        path_ = dir_ + "/Test.INI";
    }

    void Put(const std::string& bytes) { Write("Test.INI", bytes); }
    std::string Get() const { return Read(path_); }

    std::string path_;
};

TEST_F(ProfileFileTest, ReadsValuesByTheProfileRules)
{
    // The text covers what the cases check: names matched without regard to case, spaces around
    // keys, values and bracketed names trimmed, one pair of surrounding quotes removed, only the
    // first '=' splitting, and the first of duplicate keys winning.
    Put("; a comment\r\n"
        "top=outside\r\n"
        "[editor]\r\n"
        "  FONTNAME =  \"ＭＳ ゴシック\"  \r\n"
        "Plain=  no quotes here \r\n"
        "Inner=a \"b\" c\r\n"
        "Half=\"open\r\n"
        "Eq=a=b=c\r\n"
        "Empty=\r\n"
        "Dup=first\r\n"
        "Dup=second\r\n"
        "[ Check ]\n"
        "Blank=0\n"
        "[Editor]\r\n"
        "Late=from the second section\r\n");
    const ProfileFile ini(path_);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Editor", "FontName", "ＭＳ ゴシック"},
        {"EDITOR", "plain", "no quotes here"},
        {"Editor", "Inner", "a \"b\" c"},
        {"Editor", "Half", "\"open"},
        {"Editor", "Eq", "a=b=c"},
        {"Editor", "Empty", ""},
        {"Editor", "Dup", "first"},
        {"check", "BLANK", "0"},
        {"Editor", "Late", "<default>"},  // only the first section of a name counts
        {"Editor", "top", "<default>"},   // lines before any section belong to none
        {"Missing", "FontName", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, MissingOrUnreadableFileReadsDefaults)
{
    const ProfileFile missing(path_);
    EXPECT_EQ(missing.ReadString("Editor", "FontName", "x"), "x");
    EXPECT_EQ(missing.ReadInteger("Editor", "FontSize", 10), 10);
    // A folder in the file's place cannot be read as a file, so each read falls back to whichever
    // default it is given.
    fs::create_directory(path_);
    const ProfileFile folder(path_);
    EXPECT_TRUE(folder.ReadBool("Editor", "TabShow", true));
    EXPECT_FALSE(folder.ReadBool("Editor", "TabShow", false));
}

TEST(ProfileIntegerTest, ParsesDecimalAndBothHexForms)
{
    // Hex with 0x or $ fills all 32 bits, so "$FFFFFFFF" reads as -1, while decimal beyond the int
    // range and hex beyond 32 bits fail; trailing text, a fraction, an empty string or a sign
    // alone fail too.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"12", true, 12},
        {"-5", true, -5},
        {"+7", true, 7},
        {"0x10", true, 16},
        {"0X1f", true, 31},
        {"$10", true, 16},
        {"$ff", true, 255},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"0x", false, 0},
        {"0x1G", false, 0},
        {"$", false, 0},
        {"TRUE", false, 0},
        {"1.5", false, 0},
        {"1 2", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"16768477", true, 16768477},
    };
    for (const Case& c : cases) {
        // value starts at a sentinel and is checked only when the parse succeeds.
        int value = 12345;
        EXPECT_EQ(tovali::ParseProfileInteger(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(ProfileFileTest, BooleansAreNumbersWithTheirDefault)
{
    Put("[B]\nTwo=2\nWord=TRUE\nZero=0\nHex=0x10\nBlank= 1 \n");
    const ProfileFile ini(path_);
    // A boolean is read as an integer: any non-zero number, hex included, is true and 0 is false;
    // text that does not parse, such as TRUE, gives the default, and spaces around the number are
    // trimmed.
    EXPECT_TRUE(ini.ReadBool("B", "Two", false));
    EXPECT_TRUE(ini.ReadBool("B", "Word", true));
    EXPECT_FALSE(ini.ReadBool("B", "Word", false));
    EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "Hex", false));
    EXPECT_TRUE(ini.ReadBool("B", "Blank", false));
    EXPECT_TRUE(ini.ReadBool("B", "Missing", true));
    EXPECT_EQ(ini.ReadInteger("B", "Hex", 0), 16);
}

TEST_F(ProfileFileTest, NewFileHasSectionsAndKeysInWriteOrder)
{
    ProfileFile ini(path_);
    // The first write creates the file; sections appear in the order first written and each key is
    // appended to its section even after later sections exist, all with CRLF line ends.
    ini.WriteString("Editor", "FontName", "\"ＭＳ ゴシック\"");
    ini.WriteInteger("Editor", "FontSize", 10);
    ini.WriteBool("Check", "TrimLR", false);
    ini.WriteBool("Check", "TrimR", true);
    ini.WriteInteger("Editor", "TabIndent", -3);
    ini.WriteInteger("Excel", "AddRow", 5);
    EXPECT_EQ(Get(), "[Editor]\r\nFontName=\"ＭＳ ゴシック\"\r\nFontSize=10\r\nTabIndent=-3\r\n"
                     "[Check]\r\nTrimLR=0\r\nTrimR=1\r\n"
                     "[Excel]\r\nAddRow=5\r\n");
    // The quotes written as part of the value are removed again on reading.
    EXPECT_EQ(ini.ReadString("Editor", "FontName", ""), "ＭＳ ゴシック");
}

TEST_F(ProfileFileTest, WritingKeepsEveryOtherLine)
{
    // Lines the writes do not touch, such as comments, blank lines and unknown keys, are kept byte
    // for byte.
    Put("; kept comment\r\n"
        "\r\n"
        "[editor]\r\n"
        "Unknown = something\r\n"
        "fontsize = 12\r\n"
        "FindColor=255\r\n"
        "\r\n"
        "; between sections\r\n"
        "[Form]\n"
        "EditTate=0\n"
        "Custom=x");
    ProfileFile ini(path_);
    ini.WriteInteger("Editor", "FontSize", 14);  // replaced where it stands, its spelling kept
    ini.WriteInteger("EDITOR", "TabIndent", 4);  // appended after the section's last line
    ini.WriteBool("Form", "Maximized", true);    // after a last line without line end
    ini.WriteInteger("Excel", "AddRow", 150);    // a new section at the end
    // An added line follows the line ends around it: CRLF in the [editor] part, LF from [Form] on,
    // where the missing end of Custom=x is supplied as LF as well.
    EXPECT_EQ(Get(), "; kept comment\r\n"
                     "\r\n"
                     "[editor]\r\n"
                     "Unknown = something\r\n"
                     "fontsize=14\r\n"
                     "FindColor=255\r\n"
                     "\r\n"
                     "; between sections\r\n"
                     "TabIndent=4\r\n"
                     "[Form]\n"
                     "EditTate=0\n"
                     "Custom=x\n"
                     "Maximized=1\n"
                     "[Excel]\n"
                     "AddRow=150\n");
}

// A last line without line end that ends in a CR keeps it: found by fuzzing.
TEST_F(ProfileFileTest, ALastLineEndingInACarriageReturnKeepsIt)
{
    // The trailing CR stays part of the value, and the line end added before the new section
    // leaves it in place.
    Put("[A]\nk=v\r");
    ProfileFile ini(path_);
    ini.WriteString("B", "z", "1");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "v\r");
    EXPECT_EQ(Get(), "[A]\nk=v\r\r\n[B]\nz=1\n");
}

TEST_F(ProfileFileTest, KeyAppendedBeforeBlankLinesOfItsSection)
{
    Put("[A]\nx=1\n\n\n[B]\ny=2\n");
    ProfileFile ini(path_);
    ini.WriteString("A", "z", "3");
    // The key goes after the section's last non-blank line, so the blank lines stay before [B]; in
    // the test above a comment counted as such a line.
    EXPECT_EQ(Get(), "[A]\nx=1\nz=3\n\n\n[B]\ny=2\n");
}

TEST_F(ProfileFileTest, WrittenValuesReadBack)
{
    ProfileFile ini(path_);
    // The extreme ints check that the text WriteInteger writes parses back through ReadInteger
    // without loss.
    const int numbers[] = {0, 1, -1, 16768477, INT_MAX, INT_MIN};
    for (int n : numbers) {
        ini.WriteInteger("N", "Value", n);
        EXPECT_EQ(ini.ReadInteger("N", "Value", 42), n);
    }
    ini.WriteString("S", "Name", "\"Noto Sans\"");
    EXPECT_EQ(ini.ReadString("S", "Name", ""), "Noto Sans");
}

TEST_F(ProfileFileTest, RefusedWritesNameTheFileAndKeepItsContents)
{
    const std::string original = "[Editor]\r\nFontSize=10\r\n";
    Put(original);
    ::chmod(path_.c_str(), 0444);
    ProfileFile readOnly(path_);
    try {
        // With the file read-only the write throws ProfileWriteError whose message is the path
        // followed by a fixed Japanese phrase, and the file's bytes stay as they were.
        readOnly.WriteInteger("Editor", "FontSize", 12);
        FAIL() << "a read-only file was written";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), path_ + " に書き込めません");
    }
    EXPECT_EQ(Get(), original);

    // A folder in the file's place and a missing parent folder also refuse the write; the folder
    // is not replaced and the parent is not created.
    const std::string folderPath = dir_ + "/Folder.INI";
    fs::create_directory(folderPath);
    ProfileFile folder(folderPath);
    EXPECT_THROW(folder.WriteBool("Check", "Blank", true), ProfileWriteError);
    EXPECT_TRUE(fs::is_directory(folderPath));

    ProfileFile nowhere(dir_ + "/missing/Test.INI");
    EXPECT_THROW(nowhere.WriteBool("Check", "Blank", true), ProfileWriteError);
    EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

TEST_F(ProfileFileTest, ReplacingKeepsModeAndLinksAndLeavesNoTemporaryFile)
{
    Put("[A]\nx=1\n");
    ::chmod(path_.c_str(), 0640);
    const std::string link = dir_ + "/Link.INI";
    fs::create_symlink(path_, link);
    // Writing through a symbolic link updates the file it points to: the link stays a link, the
    // target keeps mode 0640, and the folder still holds just the file and the link.
    ProfileFile ini(link);
    ini.WriteString("A", "x", "2");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Get(), "[A]\nx=2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 2);
}

// The settings written at every end are mostly what the file holds already:
// then the file is not replaced (same file, same time), but a file that may
// not be written is still refused, and a changed value still goes in.
TEST_F(ProfileFileTest, WritingWhatTheFileHoldsLeavesItAsItIs)
{
    const std::string original = "[A]\r\nx=1\r\ny=two\r\n";
    Put(original);
    // Both timestamps are set far in the past so that any rewrite would show in the modification
    // time.
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);

    ProfileFile ini(path_);
    // With writes deferred, Flush finds the held values equal to the file's, so the file keeps its
    // inode and its modification time.
    ini.DeferWrites();
    ini.WriteInteger("A", "x", 1);
    ini.WriteString("A", "y", "two");
    ini.Flush();
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(Get(), original);

    // After Flush a write goes straight to the file again, and a changed value replaces it.
    ini.WriteInteger("A", "x", 2);
    EXPECT_EQ(Get(), "[A]\r\nx=2\r\ny=two\r\n");

    ::chmod(path_.c_str(), 0444);
    ProfileFile readOnly(path_);
    // Though x already holds 2, writing to a read-only file still throws.
    EXPECT_THROW(readOnly.WriteInteger("A", "x", 2), ProfileWriteError);
}

}  // namespace

TEST_F(ProfileFileTest, ReadOnceReadsTheFileAsItStoodUntilTheNextWrite)
{
    Put("[A]\r\nx=1\r\n");
    ProfileFile ini(path_);
    // ReadOnce makes reads use the file as it stood then; Put's change is not seen until the next
    // write.
    ini.ReadOnce();
    Put("[A]\r\nx=2\r\n");
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    // The write works on the file as it is now, so afterwards reads see both x=2 and the new y.
    ini.WriteInteger("A", "y", 3);
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 2);
    EXPECT_EQ(ini.ReadInteger("A", "y", 0), 3);
}

TEST_F(ProfileFileTest, DeferredWritesGoIntoTheFileAtOnceOnFlush)
{
    const std::string original = "[A]\r\nx=1\r\n";
    Put(original);
    ProfileFile ini(path_);
    ini.DeferWrites();
    ini.WriteInteger("A", "x", 2);
    ini.WriteBool("B", "y", true);
    ini.WriteString("A", "z", "three");
    // Held writes leave the file untouched, yet reads already answer with them.
    EXPECT_EQ(Get(), original);
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 2);
    EXPECT_TRUE(ini.ReadBool("B", "y", false));
    EXPECT_EQ(ini.ReadString("A", "z", ""), "three");

    // A refused replacement keeps both the file and the held writes.
    ::chmod(path_.c_str(), 0444);
    try {
        ini.Flush();
        FAIL() << "a read-only file was written";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), path_ + " に書き込めません");
    }
    EXPECT_EQ(Get(), original);
    ::chmod(path_.c_str(), 0644);
    // Made writable again, one Flush writes every held value: new keys after their section's
    // existing ones and the new section at the end.
    ini.Flush();
    const std::string written = "[A]\r\nx=2\r\nz=three\r\n[B]\r\ny=1\r\n";
    EXPECT_EQ(Get(), written);

    // After the flush every write goes to the file again.
    ini.WriteInteger("B", "y", 0);
    EXPECT_EQ(Get(), "[A]\r\nx=2\r\nz=three\r\n[B]\r\ny=0\r\n");
    // Only Test.INI remains, so neither the refused nor the successful flush leaves a temporary
    // file.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1);
}
