/*
 * Checks the path, shortcut and desktop-folder helpers from textcodes/common.h against a temporary
 * folder. PathTest resolves that folder with realpath and builds a file whose folder names hold a
 * space and non-ASCII characters. ShortcutTest writes desktop entries and reads keys back through
 * the Key helper. Entries confirms that no stray files remain. DesktopTest points HOME at the
 * temporary folder and clears XDG_CONFIG_HOME, then restores both in TearDown.
 */
#include "textcodes/common.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/desktop_entry.h"
#include "support/temp_dir.h"

namespace tovali {
namespace {

namespace fs = std::filesystem;

class PathTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        char real[PATH_MAX];
        // realpath resolves any symlinks in the temporary folder's path, so expected strings built
        // from dir_ compare equal to fully resolved results; the assert stops the test before an
        // unfilled buffer is used.
        ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
        dir_ = real;
        fs::create_directories(dir_ + "/Sub Folder/表");
        Write("Sub Folder/表/ReadMe.TXT", "x");
    }
};

// Empty stays empty, repeated and trailing slashes collapse, and missing parts are kept as
// written. A "." is kept rather than resolved.
TEST_F(PathTest, ExpandLongPathCases)
{
    const std::string file = dir_ + "/Sub Folder/表/ReadMe.TXT";
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {file, file},
        {dir_ + "/Sub Folder/", dir_ + "/Sub Folder"},
        {dir_ + "//Sub Folder///表", dir_ + "/Sub Folder/表"},
        {dir_ + "/Missing/表/ReadMe.TXT", dir_ + "/Missing/表/ReadMe.TXT"},
        {dir_ + "/Sub Folder/Missing.txt", dir_ + "/Sub Folder/Missing.txt"},
        {dir_ + "/Sub Folder/./表", dir_ + "/Sub Folder/./表"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandLongPath(c.path), c.expected) << c.path;
}

// Relative paths are completed against the current folder whether or not they exist; the missing
// path also loses its trailing slash.
TEST_F(PathTest, RelativePathIsCompletedAgainstTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir_ + "/Sub Folder");
    const std::string found = ExpandLongPath("表/ReadMe.TXT");
    const std::string missing = ExpandLongPath("nothing/here.txt/");
    fs::current_path(dir_ + "/Sub Folder/表");
    const std::string bare = ExpandLongPath("ReadMe.TXT");
    // The current folder is restored before the checks, so later tests do not run inside the
    // temporary folder.
    fs::current_path(before);
    EXPECT_EQ(found, dir_ + "/Sub Folder/表/ReadMe.TXT");
    EXPECT_EQ(missing, dir_ + "/Sub Folder/nothing/here.txt");
    EXPECT_EQ(bare, dir_ + "/Sub Folder/表/ReadMe.TXT");
}

// A dangling link still yields its own name, so the link itself is looked at and not its target; a
// missing path, an empty path and the root all give an empty name.
TEST_F(PathTest, GetLongFileName)
{
    ASSERT_EQ(symlink("/nonexistent/target", (dir_ + "/dangling").c_str()), 0);
    EXPECT_EQ(GetLongFileName(dir_ + "/Sub Folder/表/ReadMe.TXT"), "ReadMe.TXT");
    EXPECT_EQ(GetLongFileName(dir_ + "/Sub Folder/"), "Sub Folder");
    EXPECT_EQ(GetLongFileName(dir_ + "/dangling"), "dangling");
    EXPECT_EQ(GetLongFileName(dir_ + "/missing"), "");
    EXPECT_EQ(GetLongFileName(""), "");
    EXPECT_EQ(GetLongFileName("/"), "");
}

using ShortcutTest = TempDirTest;

// Gives nullopt when the entry has no such key, as the MimeType test relies on.
std::optional<std::string> Key(const std::string& entry, const std::string& key)
{
    return test::DesktopEntryKey(entry, key);
}

// Lists every name in the folder, so a test can show that no temporary file was left beside the
// entry.
std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// CreateShortcut returns false on success. Name is the file name without ".desktop", Exec is the
// target, its arguments and %F, and with an empty working folder Path is the target's folder with
// a trailing slash.
TEST_F(ShortcutTest, WritesADesktopEntry)
{
    const std::string link = dir_ + "/TovaliDiff TextA.desktop";
    EXPECT_FALSE(CreateShortcut(link, "/opt/tovali/tovali_diff_tool", "-a", "TextA に送る", ""));
    const std::string entry = Read(link);
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_EQ(Key(entry, "Type"), "Application");
    EXPECT_EQ(Key(entry, "Name"), "TovaliDiff TextA");
    EXPECT_EQ(Key(entry, "Comment"), "TextA に送る");
    EXPECT_EQ(Key(entry, "Exec"), "/opt/tovali/tovali_diff_tool -a %F");
    EXPECT_EQ(Key(entry, "Path"), "/opt/tovali/");
    struct stat st {};
    ASSERT_EQ(stat(link.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"TovaliDiff TextA.desktop"});
}

// Each argument is quoted as needed and % is doubled. A backslash in a quoted argument is escaped
// once for quoting and again for the value, so one becomes four. The newline in Comment becomes
// the two characters \n, and a given working folder is written as Path unchanged.
TEST_F(ShortcutTest, QuotesExecArgumentsAndEscapesValues)
{
    const std::string link = dir_ + "/x.desktop";
    EXPECT_FALSE(
        CreateShortcut(link, "/my tools/tool$1", "-b \"two words\" 100% back\\slash", "line\nbreak", "/work dir"));
    const std::string entry = Read(link);
    EXPECT_EQ(Key(entry, "Exec"), R"("/my tools/tool\\$1" -b "two words" 100%% "back\\\\slash" %F)");
    EXPECT_EQ(Key(entry, "Comment"), "line\\nbreak");
    EXPECT_EQ(Key(entry, "Path"), "/work dir");
}

// MimeType is written only when passed. Rewriting the same link without it drops the key, so the
// file is written whole each time.
TEST_F(ShortcutTest, MimeTypesWhenGiven)
{
    const std::string link = dir_ + "/x.desktop";
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "-a", "", "", "text/plain;"));
    EXPECT_EQ(Key(Read(link), "MimeType"), "text/plain;");
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "-a", "", ""));
    EXPECT_EQ(Key(Read(link), "MimeType"), std::nullopt);
}

TEST_F(ShortcutTest, ReplacesAnExistingFile)
{
    const std::string link = Write("old.desktop", "old contents");
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "", "", ""));
    EXPECT_EQ(Key(Read(link), "Exec"), "/bin/tool %F");
}

// A missing parent folder makes the call return true without creating that folder.
TEST_F(ShortcutTest, FailureGivesTrueAndLeavesNothing)
{
    EXPECT_TRUE(CreateShortcut(dir_ + "/missing/x.desktop", "/bin/tool", "-a", "", ""));
    EXPECT_FALSE(fs::exists(dir_ + "/missing"));
    // The name is taken by a folder: the rename fails and the temporary goes.
    fs::create_directory(dir_ + "/taken.desktop");
    fs::create_directory(dir_ + "/taken.desktop/inside");
    EXPECT_TRUE(CreateShortcut(dir_ + "/taken.desktop", "/bin/tool", "-a", "", ""));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"taken.desktop"});
}

// Points the desktop lookup at a home folder it controls, with XDG_CONFIG_HOME unset so
// configuration is read from $HOME/.config.
class DesktopTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Save("HOME");
        Save("XDG_CONFIG_HOME");
        setenv("HOME", dir_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    // Each saved variable is put back, and one that was unset before is unset again.
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        TempDirTest::TearDown();
    }
    // Records nullopt for an unset variable, so TearDown can tell unset from empty.
    void Save(const std::string& name)
    {
        const char* value = getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// With no user-dirs file, $HOME/Desktop is used only once it exists; before that the result is
// empty.
TEST_F(DesktopTest, HomeDesktopWhenNothingIsConfigured)
{
    EXPECT_EQ(GetDesktopDir(), "");
    fs::create_directory(dir_ + "/Desktop");
    EXPECT_EQ(GetDesktopDir(), dir_ + "/Desktop");
}

// Comment lines and other keys are skipped, $HOME is expanded and a trailing slash dropped. A set
// XDG_CONFIG_HOME chooses the file, and escaped quotes are unescaped. A configured folder that
// does not exist gives an empty result.
TEST_F(DesktopTest, UserDirsFileDecides)
{
    fs::create_directories(dir_ + "/.config");
    fs::create_directories(dir_ + "/デスクトップ");
    Write(".config/user-dirs.dirs",
          "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ/\"\n");
    EXPECT_EQ(GetDesktopDir(), dir_ + "/デスクトップ");

    fs::create_directories(dir_ + "/cfg");
    fs::create_directories(dir_ + "/abs \"quoted\"");
    Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + dir_ + "/abs \\\"quoted\\\"\"\n");
    setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
    EXPECT_EQ(GetDesktopDir(), dir_ + "/abs \"quoted\"");

    Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(GetDesktopDir(), "");
}

// An absolute data home gets "applications/" appended without doubling a slash. An empty or
// relative one falls back to home plus ".local/share/applications/", and with no home either the
// result is empty.
TEST(ApplicationsDirTest, DataHomeOrHome)
{
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"", "/home/u", "/home/u/.local/share/applications/"},
        {"/data", "/home/u", "/data/applications/"},
        {"/data/", "/home/u", "/data/applications/"},
        {"relative/data", "/home/u", "/home/u/.local/share/applications/"},
        {"/data", "", "/data/applications/"},
        {"", "", ""},
        {"relative", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationsDirOf(c.dataHome, c.home), c.expected) << c.dataHome << " | " << c.home;
    }
}

}  // namespace
}  // namespace tovali
