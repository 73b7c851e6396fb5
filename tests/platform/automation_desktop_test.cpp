// Which desktop application opens .xlsx files, by the freedesktop
// associations, and the command line it is started with.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "platform/automation/desktopapps.h"
#include "platform/automation/spreadsheetserver.h"
#include "textcodes/temp_dir.h"

namespace automation = tovali::automation;

namespace {

// The MIME type every lookup here asks for. The cases build their MimeType= lists and
// mimeapps.list lines from it, so they match the query exactly.
constexpr const char* kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Builds a minimal application entry. Extra text goes after the MimeType line in the same group,
// so cases use it to add keys such as Hidden or TryExec.
std::string Entry(const std::string& exec, const std::string& mimeTypes, const std::string& extra = "")
{
    return "[Desktop Entry]\nType=Application\nName=App\nExec=" + exec + "\nMimeType=" + mimeTypes + "\n" + extra;
}

// Each test works in a scratch folder: a config folder, a user and a system applications folder,
// and a bin folder put first on PATH. An Exec naming sheetapp resolves there, and one naming
// nosuchapp does not.
class MimeHandlerTest : public tovali::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directories(dir_ + "/config");
        std::filesystem::create_directories(dir_ + "/home/applications");
        std::filesystem::create_directories(dir_ + "/system/applications");
        std::filesystem::create_directories(dir_ + "/bin");
        // Made executable so sheetapp can be found on PATH. The missing-program and
        // missing-TryExec cases depend on the lookup finding nothing for a name absent from PATH.
        const std::string program = Write("bin/sheetapp", "#!/bin/sh\n");
        ::chmod(program.c_str(), 0755);
        // PATH may be unset. The empty string saved then is what TearDown puts back.
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (dir_ + "/bin:" + savedPath_).c_str(), 1);
        // Points the lookup at the scratch folders. The user applications folder is listed before
        // the system one, which the hidden-copy case relies on. The desktop name xfce is what
        // makes config/xfce-mimeapps.list apply.
        dirs_.ConfigDirs = {dir_ + "/config"};
        dirs_.ApplicationDirs = {dir_ + "/home/applications", dir_ + "/system/applications"};
        dirs_.Desktops = {"xfce"};
    }
    // PATH is restored before the base class removes the scratch folder.
    void TearDown() override
    {
        ::setenv("PATH", savedPath_.c_str(), 1);
        TempDirTest::TearDown();
    }
    std::string Found()
    {
        const std::optional<automation::DesktopApplication> app = automation::FindMimeHandler(kXlsx, dirs_);
        return app ? app->Id : "<none>";
    }

    automation::MimeDirectories dirs_;
    std::string savedPath_;
};

TEST_F(MimeHandlerTest, FollowsTheAssociationsInTheirOrder)
{
    const std::string lists = std::string(kXlsx);
    struct Case {
        const char* name;
        // Paths relative to the scratch folder, mapped to file contents. Parent folders are
        // created as needed.
        std::map<std::string, std::string> files;
        // Expected Id. An entry in a subfolder gets the folder joined by a dash, so
        // office/calc.desktop gives office-calc.desktop.
        const char* found;
    } const cases[] = {
        {"nothing registered", {}, "<none>"},
        {"an entry listing the type",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists + ";")}},
         "calc.desktop"},
        {"an entry in a subfolder",
         {{"system/applications/office/calc.desktop", Entry("sheetapp %U", lists)}},
         "office-calc.desktop"},
        {"the user's default wins",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists)},
          {"system/applications/other.desktop", Entry("sheetapp", "text/plain")},
          {"config/mimeapps.list", "[Default Applications]\n" + lists + "=other.desktop\n"}},
         "other.desktop"},
        {"a default that is not installed is passed over",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists)},
          {"config/mimeapps.list", "[Default Applications]\n" + lists + "=gone.desktop;\n"}},
         "calc.desktop"},
        {"the desktop's own list comes first",
         {{"system/applications/a.desktop", Entry("sheetapp", "")},
          {"system/applications/b.desktop", Entry("sheetapp", "")},
          {"config/mimeapps.list", "[Default Applications]\n" + lists + "=a.desktop\n"},
          {"config/xfce-mimeapps.list", "[Default Applications]\n" + lists + "=b.desktop\n"}},
         "b.desktop"},
        {"an added association",
         {{"system/applications/a.desktop", Entry("sheetapp", "")},
          {"home/applications/mimeapps.list", "[Added Associations]\n" + lists + "=a.desktop;\n"}},
         "a.desktop"},
        {"a removed association hides the entry's own listing",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists)},
          {"config/mimeapps.list", "[Removed Associations]\n" + lists + "=calc.desktop;\n"}},
         "<none>"},
        {"a hidden entry",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists, "Hidden=true\n")}},
         "<none>"},
        {"the user's hidden copy hides the system's entry",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists)},
          {"home/applications/calc.desktop", Entry("sheetapp %U", lists, "Hidden=true\n")}},
         "<none>"},
        {"an entry whose program is missing",
         {{"system/applications/calc.desktop", Entry("nosuchapp %U", lists)}},
         "<none>"},
        {"an entry whose TryExec is missing",
         {{"system/applications/calc.desktop", Entry("sheetapp %U", lists, "TryExec=nosuchapp\n")}},
         "<none>"},
        {"no application entry",
         {{"system/applications/calc.desktop", "[Desktop Entry]\nType=Link\nMimeType=" + lists}},
         "<none>"},
    };
    for (const Case& c : cases) {
        // The three association folders are emptied and recreated for every case, so no case sees
        // another's files. bin and sheetapp are left alone.
        for (const char* sub : {"config", "home/applications", "system/applications"}) {
            std::filesystem::remove_all(dir_ + "/" + sub);
            std::filesystem::create_directories(dir_ + "/" + sub);
        }
        for (const auto& [file, text] : c.files) {
            std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + file).parent_path());
            Write(file, text);
        }
        EXPECT_EQ(Found(), c.found) << c.name;
    }
}

// Shows that \s in Exec becomes a space and that Name[ja] does not replace Name. It also shows
// that Exec in the later Desktop Action group does not override the Desktop Entry's Exec, and that
// the leading comment line is skipped.
TEST_F(MimeHandlerTest, ReadsTheEntryWithItsEscapes)
{
    Write("system/applications/calc.desktop",
          "# a comment\n[Desktop Entry]\nName=Calc\nName[ja]=表計算\nType=Application\nIcon=calc\n"
          "Exec=sheetapp\\s--calc %U\nMimeType=text/csv;" +
              std::string(kXlsx) + ";\n[Desktop Action new]\nExec=x\n");
    const std::optional<automation::DesktopApplication> app = automation::FindMimeHandler(kXlsx, dirs_);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Name, "Calc");
    EXPECT_EQ(app->Exec, "sheetapp --calc %U");
    EXPECT_EQ(app->Icon, "calc");
    EXPECT_EQ(app->File, dir_ + "/system/applications/calc.desktop");
}

// Exec is split like a shell command, with quotes and backslash escapes. The file goes where %f,
// %F, %u or %U stands, or is appended when none appears. %i gives --icon and the icon, %c gives
// the Name, %k gives the entry's file, %% gives a percent sign, and %d is dropped. An unclosed
// quote or an empty Exec gives no arguments at all.
TEST(ExecArgumentsTest, FillsInTheFieldCodes)
{
    struct Case {
        const char* exec;
        std::vector<std::string> args;
    } const cases[] = {
        {"calc %U", {"calc", "/c/b.xlsx"}},
        {"libreoffice --calc %U", {"libreoffice", "--calc", "/c/b.xlsx"}},
        {"\"/opt/my app/run\" --open=%f", {"/opt/my app/run", "--open=/c/b.xlsx"}},
        {"prog", {"prog", "/c/b.xlsx"}},
        {"prog %i %c %k 100%%", {"prog", "--icon", "ic", "Calc", "/apps/c.desktop", "100%", "/c/b.xlsx"}},
        {"prog \"a \\\"q\\\" \\$b\" %F", {"prog", "a \"q\" $b", "/c/b.xlsx"}},
        {"prog %d %u", {"prog", "/c/b.xlsx"}},
        {"prog \"\" %u", {"prog", "", "/c/b.xlsx"}},
        {"prog \"unclosed %u", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The first five fields are Id, file, Name, Exec and Icon, as the %k, %c and %i
        // expectations show.
        const automation::DesktopApplication app{"c.desktop", "/apps/c.desktop", "Calc", c.exec, "ic", ""};
        EXPECT_EQ(automation::ExecArguments(app, "/c/b.xlsx"), c.args) << c.exec;
    }
}

// Nothing is started and nothing written when the desktop has no application
// for the files; an identifier not ours is refused too.
TEST(SpreadsheetServerTest, RefusesBeforeAnythingIsWritten)
{
    // A desktop with no handler that fails the test if the server asks for its cache folder or
    // opens anything. The refusals must therefore come before either step.
    struct NoHandler : automation::SpreadsheetDesktop {
        std::optional<automation::DesktopApplication> HandlerFor(std::string_view) override { return std::nullopt; }
        std::string CacheFolder() override
        {
            ADD_FAILURE() << "folder asked";
            return "/nonexistent/";
        }
        void Open(const automation::DesktopApplication&, const std::string&) override { ADD_FAILURE() << "opened"; }
    } desktop;
    automation::SpreadsheetServer server(desktop);
    // The first two calls fail for want of a handler, and the third names an identifier the server
    // does not serve. Each must throw AutomationError before touching the desktop.
    EXPECT_THROW(server.CreateObject("excel.application"), automation::AutomationError);
    EXPECT_THROW(server.GetActiveObject("Excel.Application"), automation::AutomationError);
    EXPECT_THROW(server.CreateObject("word.application"), automation::AutomationError);
}

}  // namespace
