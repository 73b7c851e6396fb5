// The Send To entries: created, deleted or left alone as the check box and
// the files on disk say, the two error boxes, the box set from the TextA
// entry, and entries that the desktop's own validator accepts.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "platform/automation/desktopapps.h"
#include "platform/desktop/keyfile.h"
#include "settings/settings_fixture.h"

using tovali::DialogKind;
using tovali::test::ScopedEnvironment;
using tovali::test::SettingsWindowTest;

namespace {

const char* const kOldEntry = "[Desktop Entry]\nType=Application\nName=old\nExec=/elsewhere/tool %F\n";
const QString kNoFolder = QStringLiteral("エクスプローラへ設定できません。");
const QString kNoTool = QStringLiteral("ツール(tovali_diff_tool)が見つかりません。");

// What stands at an entry's path.
enum class Entry {
    Missing,
    Ours,
    Old,
    Folder
};

std::string ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::string KeyOf(const std::string& entry, const std::string& key)
{
    return tovali::desktop::KeyFile::Parse(entry).Raw(tovali::desktop::kEntryGroup, key).value_or("<none>");
}

class SendToTest : public SettingsWindowTest {
protected:
    // The desktop's other folders in the test's own folder as well: its
    // configuration (where the user's defaults stand) and the system's
    // applications, empty unless a test installs one.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        ASSERT_EQ(settings->SendToDir, DataHome() + QStringLiteral("/applications/"));
        QDir().mkpath(SystemApplications());
        config_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", ConfigHome().toUtf8().constData());
        dataDirs_ = std::make_unique<ScopedEnvironment>("XDG_DATA_DIRS", SystemData().toUtf8().constData());
        desktops_ = std::make_unique<ScopedEnvironment>("XDG_CURRENT_DESKTOP", nullptr);
    }
    void TearDown() override
    {
        desktops_.reset();
        dataDirs_.reset();
        config_.reset();
        SettingsWindowTest::TearDown();
    }

    // A program of the name and its entry in the applications folder, for
    // the types given.
    void InstallEntry(const QString& applications, const QString& name, const std::string& types)
    {
        folder.WriteFile(name, "#!/bin/sh\n");
        QFile::setPermissions(folder.File(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(applications);
        QFile entry(applications + name + QStringLiteral(".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(("[Desktop Entry]\nType=Application\nName=" + name.toStdString() +
                     "\nExec=" + folder.File(name).toStdString() + " %F\nMimeType=" + types + "\n")
                        .c_str());
    }

    QString ConfigHome() const { return folder.File(QStringLiteral("config")); }
    QString SystemData() const { return folder.File(QStringLiteral("system")); }
    QString SystemApplications() const { return SystemData() + QStringLiteral("/applications"); }
    QString MimeAppsList() const { return ConfigHome() + QStringLiteral("/mimeapps.list"); }

    // Executable, as the desktop loads no entry whose program it cannot run.
    void InstallLauncher()
    {
        folder.WriteFile(QStringLiteral("tovali_diff_tool"), "#!/bin/sh\n");
        QFile::setPermissions(Launcher(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Launcher() const { return folder.File(QStringLiteral("tovali_diff_tool")); }

    void Put(const QString& link, Entry entry)
    {
        QDir().mkpath(settings->SendToDir);
        if (entry == Entry::Folder) {
            ASSERT_TRUE(QDir().mkpath(link + QStringLiteral("/inside")));
        } else if (entry == Entry::Old) {
            QFile file(link);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kOldEntry);
        }
    }

    Entry StandsAt(const QString& link, const char* side) const
    {
        const QFileInfo info(link);
        if (info.isDir()) return Entry::Folder;
        if (!info.exists()) return Entry::Missing;
        const std::string entry = ReadAll(link);
        if (entry == kOldEntry) return Entry::Old;
        EXPECT_EQ(KeyOf(entry, "Exec"), Launcher().toStdString() + " " + side + " %F");
        return Entry::Ours;
    }

    // BtnUpdate as the user presses it, with the box as given.
    void Press(bool ticked)
    {
        settings->ChkSend->setChecked(ticked);
        settings->BtnUpdate->click();
    }

private:
    std::unique_ptr<ScopedEnvironment> config_;
    std::unique_ptr<ScopedEnvironment> dataDirs_;
    std::unique_ptr<ScopedEnvironment> desktops_;
};

struct PressCase {
    const char* name;
    bool ticked;
    Entry textA, textB;  // before the press
    bool launcher;
    const QString* message;  // the error box, or none
    Entry afterA, afterB;
    bool boxAfter;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class SendToPressTest : public SendToTest, public ::testing::WithParamInterface<PressCase> {};

const PressCase kPressCases[] = {
    {"BothCreated", true, Entry::Missing, Entry::Missing, true, nullptr, Entry::Ours, Entry::Ours, true},
    {"BothDeleted", false, Entry::Old, Entry::Old, true, nullptr, Entry::Missing, Entry::Missing, false},
    {"OnlyTextBPresent", true, Entry::Missing, Entry::Old, true, nullptr, Entry::Ours, Entry::Old, true},
    {"ExistingLeftAsTheyAre", true, Entry::Old, Entry::Old, true, nullptr, Entry::Old, Entry::Old, true},
    {"NothingToDelete", false, Entry::Missing, Entry::Missing, true, nullptr, Entry::Missing, Entry::Missing, false},
    // The TextA entry cannot be written, the TextB one can: the box shows
    // what came of the press.
    {"TextACannotBeWritten", true, Entry::Folder, Entry::Missing, true, nullptr, Entry::Folder, Entry::Ours, false},
    {"ToolMissingWhileRemoving", false, Entry::Old, Entry::Old, false, &kNoTool, Entry::Old, Entry::Old, false},
    {"ToolMissingWhileCreating", true, Entry::Missing, Entry::Missing, false, &kNoTool, Entry::Missing, Entry::Missing,
     true},
};

TEST_P(SendToPressTest, Press)
{
    const PressCase& c = GetParam();
    if (c.launcher) InstallLauncher();
    Put(settings->TextALink(), c.textA);
    Put(settings->TextBLink(), c.textB);
    Press(c.ticked);
    if (c.message) {
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Error);
        EXPECT_EQ(dialogs.Shown()[0].text, *c.message);
    } else {
        EXPECT_TRUE(dialogs.Shown().empty()) << testing::PrintToString(dialogs.Texts());
    }
    EXPECT_EQ(StandsAt(settings->TextALink(), "-a"), c.afterA);
    EXPECT_EQ(StandsAt(settings->TextBLink(), "-b"), c.afterB);
    EXPECT_EQ(settings->ChkSend->isChecked(), c.boxAfter);
}

INSTANTIATE_TEST_SUITE_P(Entries, SendToPressTest, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendToTest, EntriesStartTheLauncherForTextFiles)
{
    InstallLauncher();
    Press(true);
    struct Row {
        QString link;
        const char* name;
        const char* side;
    };
    const Row rows[] = {{settings->TextALink(), "TovaliDiff テキストA", "-a"},
                        {settings->TextBLink(), "TovaliDiff テキストB", "-b"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string entry = ReadAll(r.link);
        EXPECT_EQ(KeyOf(entry, "Type"), "Application");
        EXPECT_EQ(KeyOf(entry, "Name"), r.name);
        EXPECT_EQ(KeyOf(entry, "Comment"), "TovaliDiff");
        EXPECT_EQ(KeyOf(entry, "Exec"), Launcher().toStdString() + " " + r.side + " %F");
        EXPECT_EQ(KeyOf(entry, "Path"), folder.Path().toStdString());
        EXPECT_EQ(KeyOf(entry, "MimeType"), "text/plain;");
    }
}

TEST_F(SendToTest, EntriesPassTheDesktopValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is installed by scripts/setup";
    InstallLauncher();
    Press(true);
    for (const QString& link : {settings->TextALink(), settings->TextBLink()}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(validator, {link});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QString said = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("error"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("warning"))) << said.toStdString();
    }
}

// File managers built on GLib read the folder's MIME cache to offer an
// entry in their "Open With" menus.
TEST_F(SendToTest, MimeCacheFollowsTheEntries)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty())
        << "update-desktop-database is installed by scripts/setup";
    InstallLauncher();
    const QString cache = settings->SendToDir + QStringLiteral("mimeinfo.cache");
    Press(true);
    const std::string listed = ReadAll(cache);
    EXPECT_NE(listed.find("text/plain="), std::string::npos) << listed;
    EXPECT_NE(listed.find("TovaliDiff テキストA.desktop"), std::string::npos) << listed;
    EXPECT_NE(listed.find("TovaliDiff テキストB.desktop"), std::string::npos) << listed;
    Press(false);
    EXPECT_EQ(ReadAll(cache).find("TovaliDiff"), std::string::npos);
    // A cache that lists nothing goes with the entries; one that lists
    // another entry of the folder stays.
    EXPECT_FALSE(QFileInfo::exists(cache));
    InstallEntry(settings->SendToDir, QStringLiteral("other"), "text/csv;");
    Press(true);
    Press(false);
    EXPECT_NE(ReadAll(cache).find("other.desktop"), std::string::npos);
}

// The entries are offered for text files but never become their default:
// with one editor installed and no default chosen, the editor opens text
// files before the press, while the entries stand and after they are gone,
// and the user's list of defaults is as it was.
TEST_F(SendToTest, TheDefaultApplicationOfTextFilesStaysWhatItWas)
{
    InstallLauncher();
    InstallEntry(SystemApplications() + QLatin1Char('/'), QStringLiteral("editor"), "text/plain;");
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!updater.isEmpty()) QProcess::execute(updater, {QStringLiteral("-q"), SystemApplications()});
    // What the desktop says, when GLib's tool is there to ask; else what the
    // program's own lookup of the handler says.
    const auto opener = [&] {
        if (gio.isEmpty()) {
            const auto app = tovali::automation::XdgDesktop().HandlerFor("text/plain");
            return app ? app->Id : std::string("<none>");
        }
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        run.setProcessEnvironment(environment);
        run.start(gio, {QStringLiteral("mime"), QStringLiteral("text/plain")});
        EXPECT_TRUE(run.waitForFinished(30000));
        const std::string said = run.readAllStandardOutput().toStdString();
        return said.substr(0, said.find('\n'));
    };
    const std::string before = opener();
    EXPECT_NE(before.find("editor.desktop"), std::string::npos) << before;
    Press(true);
    ASSERT_EQ(StandsAt(settings->TextALink(), "-a"), Entry::Ours);
    EXPECT_EQ(opener(), before);
    Press(false);
    EXPECT_EQ(opener(), before);
    EXPECT_FALSE(QFileInfo::exists(MimeAppsList()));
}

// Entries left by an installation in another folder stay while the box is
// ticked; removing them and creating them again points them here.
TEST_F(SendToTest, RemovingAndCreatingAgainRewritesOldEntries)
{
    InstallLauncher();
    Put(settings->TextALink(), Entry::Old);
    Put(settings->TextBLink(), Entry::Old);
    Press(false);
    Press(true);
    EXPECT_EQ(StandsAt(settings->TextALink(), "-a"), Entry::Ours);
    EXPECT_EQ(StandsAt(settings->TextBLink(), "-b"), Entry::Ours);
    EXPECT_TRUE(settings->ChkSend->isChecked());
}

TEST_F(SendToTest, ShowingSetsTheBoxFromTheTextAEntry)
{
    struct Row {
        Entry textA, textB;
        bool ticked;
    };
    const Row rows[] = {{Entry::Old, Entry::Missing, true},
                        {Entry::Missing, Entry::Old, false},
                        {Entry::Folder, Entry::Missing, false}};
    for (const Row& r : rows) {
        QDir(settings->SendToDir).removeRecursively();
        Put(settings->TextALink(), r.textA);
        Put(settings->TextBLink(), r.textB);
        settings->hide();
        Show();
        EXPECT_EQ(settings->ChkSend->isChecked(), r.ticked);
    }
}

// A data folder below a plain file cannot be made: creating fails silently
// and the box ends unticked.
TEST_F(SendToTest, FolderThatCannotBeCreated)
{
    InstallLauncher();
    folder.WriteFile(QStringLiteral("plain"), "x");
    const QByteArray below = (folder.File(QStringLiteral("plain")) + QStringLiteral("/data")).toUtf8();
    ScopedEnvironment dataHome("XDG_DATA_HOME", below.constData());
    settings = std::make_unique<TForm4>(form.get());
    ShowOnTheSettingsButton();
    Press(true);
    EXPECT_TRUE(dialogs.Shown().empty()) << testing::PrintToString(dialogs.Texts());
    EXPECT_FALSE(settings->ChkSend->isChecked());
    EXPECT_FALSE(QFileInfo::exists(settings->TextALink()));
}

TEST_F(SendToTest, NoHomeReportsEveryPress)
{
    InstallLauncher();
    settings->SendToDir.clear();  // what creation works out without a home
    for (bool ticked : {true, false}) {
        dialogs.Clear();
        Press(ticked);
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Error);
        EXPECT_EQ(dialogs.Shown()[0].text, kNoFolder);
        EXPECT_EQ(settings->ChkSend->isChecked(), ticked);
    }
    EXPECT_FALSE(QFileInfo::exists(DataHome() + QStringLiteral("/applications")));
}

}  // namespace
