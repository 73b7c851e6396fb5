// The two entries that let a file manager send files to TextA or TextB: a
// desktop entry each in the user's applications folder, offered in the "Open
// With" menu of every text file, starting the launcher with "-a" or "-b"
// followed by the files.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/automation/desktopapps.h"
#include "platform/desktop/mimedefaults.h"
#include "platform/desktop/shortcut.h"
#include "platform/desktop/userfolders.h"
#include "platform/ui/dialogs.h"
#include "settings/tform4.h"

namespace {

const char* const kLauncherName = "tovali_diff_tool";
const char* const kTextALinkName = "TovaliDiff テキストA.desktop";
const char* const kTextBLinkName = "TovaliDiff テキストB.desktop";
const char* const kDescription = "TovaliDiff";
// text/plain is the parent type of every text type, so the entries are
// offered for source files, CSV files and the like as well.
const char* const kTextType = "text/plain";
const char* const kTextFiles = "text/plain;";

void CreateLink(const QString& link, const QString& launcher, const char* side)
{
    // The outcome is not looked at: the check box, set from the TextA entry
    // afterwards, shows what came of it.
    tovali::CreateShortcut(link.toStdString(), launcher.toStdString(), side, kDescription, std::string(), kTextFiles);
}

// File managers built on GLib offer an entry for a type only once the
// folder's MIME cache lists it, so the cache is brought up to date after
// every change, as installers of desktop entries do. Without the tool the
// entries still serve the desktops that read the entries themselves.
void RefreshMimeCache(const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty() || !QFileInfo(folder).isDir()) return;
    QProcess update;
    update.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    update.start(tool, {QStringLiteral("-q"), folder});
    constexpr int kWaitMilliseconds = 10000;
    if (!update.waitForFinished(kWaitMilliseconds)) update.kill();
}

// The entries are offered for text files, never made their default: the
// application that opens text files now is written down as the user's
// choice before the entries appear.
void KeepTextDefault()
{
    const std::optional<tovali::automation::DesktopApplication> opener =
        tovali::automation::XdgDesktop().HandlerFor(kTextType);
    const std::string list = tovali::desktop::UserMimeAppsList();
    if (!opener || list.empty()) return;
    for (const char* ours : {kTextALinkName, kTextBLinkName})
        if (opener->Id == ours) return;
    tovali::desktop::KeepDefault(list, kTextType, opener->Id);
}

}  // namespace

void TForm4::FormCreate(QObject*)
{
    Loading = false;
    SendToDir = QString::fromStdString(tovali::GetApplicationsDir());
}

QString TForm4::LauncherFile() const
{
    const QString folder = target_ ? QString::fromStdString(target_->ProgramFolder()) : QString();
    return folder + QLatin1String(kLauncherName);
}

QString TForm4::TextALink() const { return SendToDir + QString::fromUtf8(kTextALinkName); }

QString TForm4::TextBLink() const { return SendToDir + QString::fromUtf8(kTextBLinkName); }

bool TForm4::LinkExists(const QString& path) { return QFileInfo(path).isFile(); }

void TForm4::BtnUpdateClick(QObject*)
{
    if (SendToDir.isEmpty()) {
        tovali::Dialogs::ErrorOk(QStringLiteral("エクスプローラへ設定できません。"));
        return;
    }
    // Also before deleting: without the launcher nothing is touched.
    const QString launcher = LauncherFile();
    if (!LinkExists(launcher)) {
        tovali::Dialogs::ErrorOk(QStringLiteral("ツール(%1)が見つかりません。").arg(QLatin1String(kLauncherName)));
        return;
    }
    if (ChkSend->isChecked()) {
        // A user who never installed a desktop entry has no such folder yet.
        QDir().mkpath(SendToDir);
        if (!LinkExists(TextALink()) && !LinkExists(TextBLink())) KeepTextDefault();
        // An entry that exists is left as it is, wherever it points.
        if (!LinkExists(TextALink())) CreateLink(TextALink(), launcher, "-a");
        if (!LinkExists(TextBLink())) CreateLink(TextBLink(), launcher, "-b");
        RefreshMimeCache(SendToDir);
    } else {
        QFile::remove(TextALink());
        QFile::remove(TextBLink());
        tovali::desktop::ForgetKeptDefaults(tovali::desktop::UserMimeAppsList());
        RefreshMimeCache(SendToDir);
        tovali::desktop::RemoveEmptyMimeCache(SendToDir.toStdString());
    }
    ChkSend->setChecked(LinkExists(TextALink()));
}
