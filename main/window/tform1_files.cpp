// Pane files: open, save and new, and the loader and saver of a pane.
#include <string>
#include <string_view>

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/text/filereplace.h"
#include "platform/text/stringlist.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/filenamebytes.h"
#include "platform/ui/formparts.h"
#include "platform/ui/pathparts_qt.h"
#include "textcodes/loadtextlines.h"
#include "textcodes/textcode.h"
#include "window/tform1.h"

using tovali::Dialogs;
using tovali::FileError;
using tovali::SideId;
using tovali::TEditor;

namespace {

const char* const kConversionFailed = "変換に失敗しました";
const char* const kNothingToSave = "保存する情報がありません。";
// After the side's name.
const char* const kOpenQuestion = "が変更されています。ファイルを開きますか？";
const char* const kNewQuestion = "が変更されています。クリアしますか？";

const char* const kFileFilter =
    "テキスト(*.txt)|*.txt"
    "|データ(*.csv,*.dat,*.data,*.xml)|*.csv;*.dat;*.data;*.xml"
    "|プログラム(*.c,*.cpp,*.h,*.java,*.pas;*.sql)|*.c;*.cpp;*.h;*.java;*.pas;*.sql"
    "|ＷＥＢ(*.htm,*.html,*.jsp,*.js,*.vbs,*.css,*.xml,*.dtd)|*.htm;*.html;*.jsp;*.js;*.vbs;*.css;*.xml;*.dtd"
    "|システム(*.bat,*.ini,*.inf)|*.bat;*.ini;*.inf"
    "|全てのファイル(*.*)|*.*";

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A name that is not UTF-8 reads as the dialogs show it.
QString ShownPath(const std::string& path) { return tovali::ReadablePath(path); }

QString CaptionPrefix(int code)
{
    switch (code) {
    case tovali::kCodeEuc: return QStringLiteral("[EUC] ");
    case tovali::kCodeUtf8: return QStringLiteral("[UTF8] ");
    default: return QString();
    }
}

// Caption: the bare name with the code's prefix; hint: the whole path.
void NameFile(QLabel* label, int code, const QString& path)
{
    label->setText(CaptionPrefix(code) + tovali::NamePart(path));
    label->setToolTip(path);
}

[[noreturn]] void ThrowFileError(const std::string& path, const tovali::FileReplaceResult& result)
{
    throw FileError(path + ": " + result.reason);
}

}  // namespace

bool TForm1::HasUnsavedEdits(const TEditor* Pane) const
{
    return Pane->Modified() || SetAsideTextModified(Pane) || SideOf(Pane).Unsaved;
}

void TForm1::ForgetUnsavedEdits(const TEditor* Pane) { SideOf(Pane).Unsaved = false; }

void TForm1::connectFileEvents()
{
    // A file name is shown as it is, never as markup.
    LblAFile->setTextFormat(Qt::PlainText);
    LblBFile->setTextFormat(Qt::PlainText);

    OpenDialog = new tovali::TOtOpenDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->Title = QStringLiteral("ファイルを開く");
    OpenDialog->OnClose = [this](QObject* sender) { OpenDialogClose(sender); };
    SaveDialog1 = new tovali::TOtSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Title = QStringLiteral("名前を付けて保存");
    SaveDialog1->OnClose = [this](QObject* sender) { SaveDialog1Close(sender); };
    for (tovali::FileDialog* dialog :
         {static_cast<tovali::FileDialog*>(OpenDialog), static_cast<tovali::FileDialog*>(SaveDialog1)}) {
        dialog->Filter = QString::fromUtf8(kFileFilter);
        dialog->FilterIndex = 1;
        dialog->DefaultExt = QStringLiteral("txt");
        dialog->BottomControl = PnlCode;
    }

    ConnectClick(BtnALoad, &TForm1::BtnALoadClick);
    ConnectClick(BtnBLoad, &TForm1::BtnBLoadClick);
    ConnectClick(BtnASave, &TForm1::BtnASaveClick);
    ConnectClick(BtnBSave, &TForm1::BtnBSaveClick);
    ConnectClick(BtnANew, &TForm1::BtnANewClick);
    ConnectClick(BtnBNew, &TForm1::BtnBNewClick);
}

void TForm1::BtnALoadClick(QObject*) { OpenPaneFile(SideId::A); }
void TForm1::BtnBLoadClick(QObject*) { OpenPaneFile(SideId::B); }
void TForm1::BtnASaveClick(QObject*) { SavePaneFile(SideId::A); }
void TForm1::BtnBSaveClick(QObject*) { SavePaneFile(SideId::B); }
void TForm1::BtnANewClick(QObject*) { NewPaneFile(SideId::A); }
void TForm1::BtnBNewClick(QObject*) { NewPaneFile(SideId::B); }

// The code panel goes home hidden, ready for the next dialog.
void TForm1::OpenDialogClose(QObject*)
{
    PnlCode->setParent(this);
    PnlCode->hide();
}

void TForm1::SaveDialog1Close(QObject* Sender) { OpenDialogClose(Sender); }

bool TForm1::MayReplaceText(SideId Id, const char* Question, std::chrono::seconds GiveUpAfter)
{
    return !UpdateDlg || !HasUnsavedEdits(PaneOf(Id)) ||
           Dialogs::WarningYesNo(QString::fromUtf8(tovali::SideName(Id)) + QString::fromUtf8(Question), GiveUpAfter);
}

void TForm1::OpenPaneFile(SideId Id)
{
    if (!MayReplaceText(Id, kOpenQuestion)) return;
    // The dialog starts at the pane's file by its bytes: its name need not
    // be UTF-8.
    OpenDialog->FilePath = Session.SideOf(Id).Path;
    CmbCode->setCurrentIndex(Session.SideOf(Id).Code);
    if (!OpenDialog->Execute()) return;
    LoadEditorFile(CmbCode->currentIndex(), PaneOf(Id), OpenDialog->FilePath, FileLabelOf(Id));
    PnlErrResize(nullptr);
}

void TForm1::SavePaneFile(SideId Id)
{
    TEditor* pane = PaneOf(Id);
    tovali::Side& side = Session.SideOf(Id);
    if (pane->Lines().Count() == 0) {
        Dialogs::Message(QString::fromUtf8(kNothingToSave));
        return;
    }
    CmbCode->setCurrentIndex(side.Code);
    // Confirmed as it starts, the dialog saves into the file the text came
    // from, whatever bytes name it.
    SaveDialog1->FilePath = side.Path;
    if (!SaveDialog1->Execute()) return;
    // "自動判定" keeps the code the text already has.
    if (CmbCode->currentIndex() != tovali::kCodeAuto)
        side.Code = static_cast<tovali::TextCode>(CmbCode->currentIndex());
    SaveEditorFile(side.Code, pane, SaveDialog1->FilePath, FileLabelOf(Id));
}

void TForm1::NewPaneFile(SideId Id)
{
    if (!MayReplaceText(Id, kNewQuestion)) return;
    TEditor* pane = PaneOf(Id);
    ClearResults();
    pane->Lines().Clear();
    pane->SetModified(false);
    ForgetUnsavedEdits(pane);
    // The hint, the Tag and the pane's code stay, so the next dialog starts
    // at the old file and code.
    FileLabelOf(Id)->setText(QString());
    PaneOf(tovali::OtherSide(Id))->Invalidate();
}

void TForm1::LoadEditorFile(int Code, TEditor* Pane, const QString& Path, QLabel* FileLabel)
{
    LoadEditorFile(Code, Pane, FileSystemPath(Path), FileLabel);
}

void TForm1::OpenPair(const std::string& PathA, const std::string& PathB, const std::string& ResultFileName)
{
    LoadEditorFile(CodeType, MemoA, PathA, LblAFile);
    LoadEditorFile(CodeType, MemoB, PathB, LblBFile);
    if (!ResultFileName.empty()) Session.ReadResultFile(ResultFileName);
    RepaintPanes();
    PnlErrResize(nullptr);
}

bool TForm1::LoadEditorFile(int Code, TEditor* Pane, const std::string& path, QLabel* FileLabel)
{
    if (Code < tovali::kCodeAuto || Code > tovali::kCodeUtf8) Code = tovali::kCodeAuto;
    ClearResults();
    // The pane's own reader takes Shift_JIS; the others are converted.
    const auto loaded = [&](tovali::TextCode used) {
        Pane->SetModified(false);
        if (used != tovali::kCodeSjis) Pane->SetCol(0);
        Pane->SetRow(0);
        Pane->SetTopRow(0);
        NameFile(FileLabel, used, ShownPath(path));
        ForgetUnsavedEdits(Pane);
        SideOf(Pane).Path = path;
    };
    bool held = true;
    if (Code == tovali::kCodeSjis) {
        Pane->Lines().LoadFromFile(path);
        tovali::SetTag(FileLabel, tovali::kCodeSjis);
        loaded(tovali::kCodeSjis);
    } else {
        tovali::PaneText text = tovali::LoadPaneText(Code, path);
        Pane->Lines().Clear();
        tovali::SetTag(FileLabel, text.used);
        if (text.converted) {
            Pane->Lines().TakeOver(std::move(text.lines));
            loaded(text.used);
        } else {
            // The pane stays empty; the label still names the file it showed.
            Dialogs::Message(QString::fromUtf8(kConversionFailed));
            held = false;
        }
    }
    SideOf(Pane).Code = static_cast<tovali::TextCode>(TagOf(FileLabel));
    Session.NotifySideChanged(SideIdOf(Pane));
    return held;
}

// A text whose code was never settled (automatic detection chosen before any
// file was read) is written as it is held: in Shift_JIS.
void TForm1::SaveEditorFile(int Code, TEditor* Pane, const std::string& path, QLabel* FileLabel)
{
    const int code = Code == tovali::kCodeEuc || Code == tovali::kCodeUtf8 ? Code : tovali::kCodeSjis;
    tovali::SetTag(FileLabel, code);
    if (code == tovali::kCodeSjis) {
        // The pane's own writer's form: CR LF after every line but a last
        // line read without one.
        Pane->Lines().SaveToFile(path);
    } else {
        std::string bytes;
        if (!tovali::EncodeLines(Pane->Lines(), static_cast<tovali::TextCode>(code), bytes)) {
            Dialogs::Message(QString::fromUtf8(kConversionFailed));
            return;
        }
        // A write that fails half way is told as a failed conversion; a file
        // that cannot be created or replaced is a file error.
        const tovali::FileReplaceResult result = tovali::ReplaceFileContents(path, bytes, tovali::UserFileReplace());
        if (result.step == tovali::FileReplaceResult::Step::Write) {
            Dialogs::Message(QString::fromUtf8(kConversionFailed));
            return;
        }
        if (!result.ok()) ThrowFileError(path, result);
    }
    Pane->SetModified(false);
    ForgetUnsavedEdits(Pane);
    NameFile(FileLabel, code, ShownPath(path));
    SideOf(Pane).Path = path;
    Session.NotifySideChanged(SideIdOf(Pane));
}
