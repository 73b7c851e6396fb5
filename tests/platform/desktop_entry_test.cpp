// Desktop entries: the one reader and writer of their format, the shortcut
// files written in it, the user's folders and the defaults kept while
// entries of ours come and go.
#include "platform/desktop/keyfile.h"
#include "platform/desktop/mimedefaults.h"
#include "platform/desktop/shortcut.h"
#include "platform/desktop/userfolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tovali {
namespace {

namespace fs = std::filesystem;

using desktop::KeyFile;

// Values with every character the format escapes or reserves.
const std::string kAwkwardValues[] = {
    "plain",
    "two words",
    " leading blank",
    "trailing blank ",
    "日本語のフォルダ",
    "back\\slash",
    "line\nbreak\ttab\rreturn",
    "$HOME `cmd` \"quoted\" 'single'",
    "100% and %F and %%",
    "semi;colon",
    "",
};

// Each value takes three paths through the format: a single escaped string, one item of a ';'
// list, and one word of an Exec line. Each must come back unchanged after Text and Parse.
TEST(KeyFileTest, WhatItWritesItReadsBack)
{
    for (const std::string& value : kAwkwardValues) {
        SCOPED_TRACE(value);
        KeyFile written;
        written.SetString(desktop::kEntryGroup, "Name", value);
        written.SetRaw(desktop::kEntryGroup, "List", desktop::ListValue({value, "second"}));
        const KeyFile read = KeyFile::Parse(written.Text());
        EXPECT_EQ(read.String(desktop::kEntryGroup, "Name"), value);
        const std::vector<std::string> items = read.List(desktop::kEntryGroup, "List");
        // An empty item before "second" is read back as no item at all, so for the empty value
        // only "second" is expected.
        const std::vector<std::string> expected =
            value.empty() ? std::vector<std::string>{"second"} : std::vector<std::string>{value, "second"};
        EXPECT_EQ(items, expected);
        // An Exec argument comes back as one word, '%' still doubled for the
        // field codes to be read.
        std::string doubled;
        // Worked example: "100% and %F and %%" becomes "100%% and %%F and %%%%". SplitExec leaves
        // '%' doubled for the field-code pass that follows.
        for (char c : value) doubled += c == '%' ? std::string("%%") : std::string(1, c);
        // The quoted argument is followed by an unquoted field code, so splitting must yield
        // exactly two words whatever the value holds.
        written.SetString(desktop::kEntryGroup, "Exec", desktop::ExecArgument(value) + " %F");
        const std::optional<std::vector<std::string>> words =
            desktop::SplitExec(KeyFile::Parse(written.Text()).String(desktop::kEntryGroup, "Exec"));
        // A missing result means SplitExec refused the line, and dereferencing it below would be
        // undefined, so the loop stops here.
        ASSERT_TRUE(words);
        EXPECT_EQ(*words, (std::vector<std::string>{doubled, "%F"}));
    }
}

// Edited, a file keeps every line it was not asked to change.
TEST(KeyFileTest, EditsKeepTheOtherLines)
{
    // The text mixes "\n" and "\r\n" and holds a comment and a blank line. The "nothing" case
    // shows that Text writes the CRLF as LF but keeps the comment and the blank line where they
    // were.
    const std::string text = "# the user's comment\n[Default Applications]\ntext/html=browser.desktop;\n\n"
                             "[Added Associations]\r\ntext/plain=a.desktop;b.desktop;\n";
    // edit is a plain function pointer, so each lambda in the table must be capture-free.
    struct Case {
        const char* name;
        void (*edit)(KeyFile&);
        const char* expected;
    } const cases[] = {
        {"nothing", [](KeyFile&) {},
         "# the user's comment\n[Default Applications]\ntext/html=browser.desktop;\n\n"
         "[Added Associations]\ntext/plain=a.desktop;b.desktop;\n"},
        {"a key added to a group", [](KeyFile& f) { f.SetRaw("Default Applications", "text/plain", "e.desktop;"); },
         "# the user's comment\n[Default Applications]\ntext/html=browser.desktop;\ntext/plain=e.desktop;\n\n"
         "[Added Associations]\ntext/plain=a.desktop;b.desktop;\n"},
        {"a key set in its place", [](KeyFile& f) { f.SetRaw("Default Applications", "text/html", "x.desktop;"); },
         "# the user's comment\n[Default Applications]\ntext/html=x.desktop;\n\n"
         "[Added Associations]\ntext/plain=a.desktop;b.desktop;\n"},
        {"a new group at the end", [](KeyFile& f) { f.SetRaw("New", "k", "v"); },
         "# the user's comment\n[Default Applications]\ntext/html=browser.desktop;\n\n"
         "[Added Associations]\ntext/plain=a.desktop;b.desktop;\n[New]\nk=v\n"},
        {"a key removed", [](KeyFile& f) { f.Remove("Default Applications", "text/html"); },
         "# the user's comment\n[Default Applications]\n\n"
         "[Added Associations]\ntext/plain=a.desktop;b.desktop;\n"},
        {"a group removed", [](KeyFile& f) { f.RemoveGroup("Added Associations"); },
         "# the user's comment\n[Default Applications]\ntext/html=browser.desktop;\n\n"},
    };
    // Cases worth noting: an added key goes after the group's last key and before its blank line,
    // a new group is appended at the end, and removing a group also drops its lines.
    for (const Case& c : cases) {
        // Each case parses afresh, so no edit carries over into the next case.
        KeyFile file = KeyFile::Parse(text);
        c.edit(file);
        EXPECT_EQ(file.Text(), c.expected) << c.name;
    }
    // A trailing ';' yields no empty last item, and a key missing from an existing group reads as
    // nullopt.
    const KeyFile file = KeyFile::Parse(text);
    EXPECT_EQ(file.List("Added Associations", "text/plain"), (std::vector<std::string>{"a.desktop", "b.desktop"}));
    EXPECT_EQ(file.Raw("Added Associations", "text/html"), std::nullopt);
    EXPECT_FALSE(file.Empty());
    // A group header followed only by a blank line still counts as empty, because Empty looks at
    // keys rather than lines.
    EXPECT_TRUE(KeyFile::Parse("[MIME Cache]\n\n").Empty());
}

using ShortcutTest = TempDirTest;

// Raw returns the value as stored, escapes included, which is why later checks expect sequences
// such as "\\n".
std::optional<std::string> Key(const std::string& entry, const std::string& key)
{
    return desktop::KeyFile::Parse(entry).Raw(desktop::kEntryGroup, key);
}

// directory_iterator gives no set order, so the callers compare only against one-name lists.
std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// CreateShortcut returns false on success. Name is the link's file name without ".desktop", and
// Exec is the tool, then its arguments, then "%F".
TEST_F(ShortcutTest, WritesADesktopEntry)
{
    const std::string link = dir_ + "/TovaliDiff TextA.desktop";
    // With an empty working folder, Path falls back to the tool's own folder, written with a
    // trailing slash.
    EXPECT_FALSE(CreateShortcut(link, "/opt/tovali/tovali_diff_tool", "-a", "TextA に送る", ""));
    const std::string entry = Read(link);
    // rfind with position 0 can only match at the start, so this checks that the group header is
    // the file's first line.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_EQ(Key(entry, "Type"), "Application");
    EXPECT_EQ(Key(entry, "Name"), "TovaliDiff TextA");
    EXPECT_EQ(Key(entry, "Comment"), "TextA に送る");
    EXPECT_EQ(Key(entry, "Exec"), "/opt/tovali/tovali_diff_tool -a %F");
    EXPECT_EQ(Key(entry, "Path"), "/opt/tovali/");
    struct stat st {};
    ASSERT_EQ(stat(link.c_str(), &st), 0);
    // The entry must be executable by its owner.
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    // Only the link is left in the folder, so no temporary file survives a successful write.
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"TovaliDiff TextA.desktop"});
}

TEST_F(ShortcutTest, QuotesExecArgumentsAndEscapesValues)
{
    const std::string link = dir_ + "/x.desktop";
    EXPECT_FALSE(
        CreateShortcut(link, "/my tools/tool$1", "-b \"two words\" 100% back\\slash", "line\nbreak", "/work dir"));
    const std::string entry = Read(link);
    // The tool path holds a blank, so it is quoted, and the '$' inside the quotes becomes "\$".
    // The value escaping then doubles that backslash. "two words" stays one word, "100%" becomes
    // "100%%", and back\slash is quoted with its backslash escaped twice over.
    EXPECT_EQ(Key(entry, "Exec"), R"("/my tools/tool\\$1" -b "two words" 100%% "back\\\\slash" %F)");
    // The newline is stored as a backslash followed by 'n'.
    EXPECT_EQ(Key(entry, "Comment"), "line\\nbreak");
    // A given working folder replaces the tool's folder and is written as is, blank included.
    EXPECT_EQ(Key(entry, "Path"), "/work dir");
}

TEST_F(ShortcutTest, MimeTypesWhenGiven)
{
    const std::string link = dir_ + "/x.desktop";
    // The sixth argument becomes MimeType when it is given.
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "-a", "", "", "text/plain;"));
    EXPECT_EQ(Key(Read(link), "MimeType"), "text/plain;");
    // Writing the same link again without a type leaves no MimeType key, so the file is replaced
    // rather than edited.
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "-a", "", ""));
    EXPECT_EQ(Key(Read(link), "MimeType"), std::nullopt);
}

TEST_F(ShortcutTest, ReplacesAnExistingFile)
{
    // Write returns the full path of the file it made.
    const std::string link = Write("old.desktop", "old contents");
    EXPECT_FALSE(CreateShortcut(link, "/bin/tool", "", "", ""));
    EXPECT_EQ(Key(Read(link), "Exec"), "/bin/tool %F");
}

TEST_F(ShortcutTest, FailureGivesTrueAndLeavesNothing)
{
    // A missing parent folder makes the call fail, and the folder is not created for it.
    EXPECT_TRUE(CreateShortcut(dir_ + "/missing/x.desktop", "/bin/tool", "-a", "", ""));
    EXPECT_FALSE(fs::exists(dir_ + "/missing"));
    // The name is taken by a folder: the rename fails and the temporary goes.
    fs::create_directory(dir_ + "/taken.desktop");
    // A folder with something inside cannot be replaced by a file.
    fs::create_directory(dir_ + "/taken.desktop/inside");
    EXPECT_TRUE(CreateShortcut(dir_ + "/taken.desktop", "/bin/tool", "-a", "", ""));
    // After the failed rename, the folder that took the name is the only entry left.
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"taken.desktop"});
}

// The exit status of a program run with the arguments, and what it said;
// none when it is not installed.
std::optional<std::pair<int, std::string>> RunProgram(const std::string& program, const std::vector<std::string>& args,
                                                      const std::vector<std::string>& environment = {})
{
    // The three folders are tried in order, and the first executable match wins.
    std::string found;
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (found.empty() && ::access((dir + program).c_str(), X_OK) == 0) found = dir + program;
    if (found.empty()) return std::nullopt;
    int channel[2];
    // Without a pipe there is no way to collect the output, so the program is treated as not
    // installed.
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    // In the child, stdout and stderr both go to the pipe, so the text returned holds both
    // streams.
    if (child == 0) {
        ::dup2(channel[1], 1);
        ::dup2(channel[1], 2);
        ::close(channel[0]);
        // putenv keeps the pointer it is given. The strings outlive the call because the child's
        // copy of the vector stays alive until execv.
        for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
        // argv[0] is the full path that was found.
        std::vector<char*> argv{found.data()};
        // The arguments are copied because data() on a const string cannot give the char* that
        // execv takes.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(found.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    std::string said;
    char buffer[512];
    // Reading continues until end-of-file or an error.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal reports -1 instead of an exit code.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, said);
}

// An install folder may hold any character a folder name can: the entry
// must still be one that the desktop's validator accepts, and its Exec must
// name the launcher in that folder.
TEST_F(ShortcutTest, EntryFromAnAwkwardInstallFolderIsValid)
{
    // Together these names hold blanks, non-ASCII text, '$', backticks, a double quote and '%'.
    const std::string folders[] = {"with blanks",   "日本語", "dollar$HOME",         "back`tick`",
                                   "double\"quote", "100%",   "all of $ ` \" % 日本"};
    for (const std::string& name : folders) {
        SCOPED_TRACE(name);
        const std::string install = dir_ + "/" + name + "/";
        fs::create_directories(install);
        // Write places the file relative to dir_, so the tool sits inside the awkward folder.
        const std::string tool = Write(name + "/tovali_diff_tool", "#!/bin/sh\n");
        ::chmod(tool.c_str(), 0755);
        const std::string applications = dir_ + "/data/applications/";
        // The folder is emptied on every pass, so the database and gio see only this pass's entry.
        fs::remove_all(applications);
        fs::create_directories(applications);
        const std::string link = applications + "TovaliDiff テキストA.desktop";
        ASSERT_FALSE(CreateShortcut(link, tool, "-a", "TovaliDiff", "", "text/plain;"));
        const KeyFile entry = KeyFile::Parse(Read(link));
        // String unescapes the value, so it must equal the install folder exactly, trailing slash
        // included.
        EXPECT_EQ(entry.String(desktop::kEntryGroup, "Path"), install);
        const std::optional<std::vector<std::string>> words =
            desktop::SplitExec(entry.String(desktop::kEntryGroup, "Exec"));
        ASSERT_TRUE(words);
        std::string doubled;
        for (char c : tool) doubled += c == '%' ? std::string("%%") : std::string(1, c);
        // A program whose name holds '%' is started through env: GLib looks
        // for the program before it reads "%%".
        const std::vector<std::string> expected = tool.find('%') == std::string::npos
                                                      ? std::vector<std::string>{doubled, "-a", "%F"}
                                                      : std::vector<std::string>{"env", doubled, "-a", "%F"};
        EXPECT_EQ(*words, expected);
        // Validation runs only where the validator is installed. It must print nothing at all, so
        // warnings fail the test as well.
        if (const auto validated = RunProgram("desktop-file-validate", {link})) {
            EXPECT_EQ(validated->first, 0) << validated->second;
            EXPECT_EQ(validated->second, "");
        }
        // GLib, which most file managers use, loads it and offers it.
        if (!RunProgram("update-desktop-database", {applications})) continue;
        // The XDG variables point into the temporary folder, and XDG_DATA_DIRS names a folder that
        // does not exist, so no entries from outside the test are seen. LC_ALL fixes the locale.
        const auto offered = RunProgram("gio", {"mime", "text/plain"},
                                        {"LC_ALL=C.UTF-8", "XDG_DATA_HOME=" + dir_ + "/data",
                                         "XDG_DATA_DIRS=" + dir_ + "/none", "XDG_CONFIG_HOME=" + dir_ + "/config"});
        if (offered) {
            EXPECT_NE(offered->second.find("TovaliDiff テキストA.desktop"), std::string::npos) << offered->second;
        }
    }
}

// The default of a type written down as the user's choice while entries of
// ours appear, and taken back when they go, leaving what the user wrote.
class KeptDefaultsTest : public TempDirTest {
protected:
    // KeepDefault and ForgetKeptDefaults take the list's path directly, so no environment needs
    // setting.
    std::string List() const { return dir_ + "/config/mimeapps.list"; }
    bool Exists() const { return fs::exists(List()); }
};

TEST_F(KeptDefaultsTest, WrittenAndTakenBack)
{
    // The "X-TovaliDiff Kept Defaults" group in the cases records what was written, so that
    // forgetting can undo exactly that. When the user already has a default for the type, nothing
    // is written or recorded.
    const std::string users = "[Default Applications]\ntext/html=browser.desktop;\n";
    struct Case {
        const char* name;
        std::optional<std::string> before;  // the list before; none: no file
        std::string kept;                   // the list while the entries stand
        std::optional<std::string> after;   // after they went; none: no file
    } const cases[] = {
        {"no file", std::nullopt,
         "[Default Applications]\ntext/plain=editor.desktop;\n[X-TovaliDiff Kept Defaults]\n"
         "text/plain=editor.desktop;\n",
         std::nullopt},
        {"the user's other defaults", users,
         "[Default Applications]\ntext/html=browser.desktop;\ntext/plain=editor.desktop;\n"
         "[X-TovaliDiff Kept Defaults]\ntext/plain=editor.desktop;\n",
         users},
        {"the user's own default for the type", "[Default Applications]\ntext/plain=mine.desktop;\n",
         "[Default Applications]\ntext/plain=mine.desktop;\n", "[Default Applications]\ntext/plain=mine.desktop;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no config folder, and creates one only when there is a list to put
        // in it.
        fs::remove_all(dir_ + "/config");
        if (c.before) {
            fs::create_directories(dir_ + "/config");
            Write("config/mimeapps.list", *c.before);
        }
        // KeepDefault returns true in every case, including the one where the user's default stays
        // in place.
        EXPECT_TRUE(desktop::KeepDefault(List(), "text/plain", "editor.desktop"));
        EXPECT_EQ(Read(List()), c.kept);
        desktop::ForgetKeptDefaults(List());
        // In the "no file" case, forgetting leaves nothing in the list, so the file itself is
        // deleted.
        EXPECT_EQ(Exists(), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Read(List()), *c.after);
        }
    }
}

// The user's later default differs from the recorded one, so it stays, and only the record group
// is dropped.
TEST_F(KeptDefaultsTest, ADefaultTheUserChoseSinceStays)
{
    ASSERT_TRUE(desktop::KeepDefault(List(), "text/plain", "editor.desktop"));
    KeyFile list = KeyFile::Parse(Read(List()));
    list.SetRaw("Default Applications", "text/plain", "chosen.desktop;");
    Write("config/mimeapps.list", list.Text());
    desktop::ForgetKeptDefaults(List());
    EXPECT_EQ(Read(List()), "[Default Applications]\ntext/plain=chosen.desktop;\n");
}

// The folder is given with a trailing slash. The cache is deleted only while it holds no key.
TEST_F(KeptDefaultsTest, AnEmptyMimeCacheGoes)
{
    const std::string folder = dir_ + "/";
    Write("mimeinfo.cache", "[MIME Cache]\n");
    desktop::RemoveEmptyMimeCache(folder);
    EXPECT_FALSE(fs::exists(folder + "mimeinfo.cache"));
    Write("mimeinfo.cache", "[MIME Cache]\ntext/plain=editor.desktop;\n");
    desktop::RemoveEmptyMimeCache(folder);
    EXPECT_TRUE(fs::exists(folder + "mimeinfo.cache"));
}

// HOME points at the temporary folder and XDG_CONFIG_HOME is unset, so user-dirs.dirs is looked
// for under HOME/.config.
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
    void TearDown() override
    {
        // Each saved variable is restored, or unset when it had no value before the test.
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        TempDirTest::TearDown();
    }
    void Save(const std::string& name)
    {
        const char* value = getenv(name.c_str());
        // The value is copied, because a later setenv may invalidate the pointer that getenv
        // returned.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DesktopTest, HomeDesktopWhenNothingIsConfigured)
{
    // With no Desktop folder, the result is an empty string rather than a path that does not
    // exist.
    EXPECT_EQ(GetDesktopDir(), "");
    fs::create_directory(dir_ + "/Desktop");
    EXPECT_EQ(GetDesktopDir(), dir_ + "/Desktop");
}

TEST_F(DesktopTest, UserDirsFileDecides)
{
    fs::create_directories(dir_ + "/.config");
    fs::create_directories(dir_ + "/デスクトップ");
    // "$HOME" is expanded and the trailing slash dropped. Other keys and comment lines are
    // ignored.
    Write(".config/user-dirs.dirs",
          "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ/\"\n");
    EXPECT_EQ(GetDesktopDir(), dir_ + "/デスクトップ");

    fs::create_directories(dir_ + "/cfg");
    fs::create_directories(dir_ + "/abs \"quoted\"");
    // An absolute path with escaped quotes. Setting XDG_CONFIG_HOME makes this file the one read
    // instead of the one under .config.
    Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + dir_ + "/abs \\\"quoted\\\"\"\n");
    setenv("XDG_CONFIG_HOME", (dir_ + "/cfg").c_str(), 1);
    EXPECT_EQ(GetDesktopDir(), dir_ + "/abs \"quoted\"");

    Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n");
    // A configured folder that does not exist gives an empty result.
    EXPECT_EQ(GetDesktopDir(), "");
}

// A data home is used only when it is absolute, and its trailing slash is not doubled. Otherwise
// the result is HOME/.local/share/applications/, or empty when HOME is empty too.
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
