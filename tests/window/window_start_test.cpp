// The main window's start and end: its controls, creation, the close
// question, the result folder, the help button and the other windows.
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/program_process.h"

#include "batch/tform2.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/statusbar.h"
#include "settings/tform3.h"
#include "settings/tform4.h"
#include "support/window_fixture.h"

using tovali::DialogButton;
using tovali::DialogKind;
using tovali::test::WindowTest;

namespace {

// Converts to UTF-8 std::string, so Japanese texts compare against UTF-8 literals.
std::string Str(const QString& s) { return s.toStdString(); }

using WindowStartTest = WindowTest;

TEST_F(WindowStartTest, StartsIntoTheFullWindow)
{
    TForm1& w = Start();
    EXPECT_EQ(Str(w.windowTitle()), "TovaliDiff");
    // The message is built only when the check fails, that is, when some dialog was shown, so
    // front() never sees an empty list.
    EXPECT_TRUE(dialogs.Shown().empty()) << dialogs.Texts().front();

    // Each name must belong to exactly one child object, so a missing name and a duplicate both
    // fail.
    const char* const controls[] = {
        "PnlBar",     "PnlMenu",    "BtnChk",      "BtnChks",  "BtnForm",   "BtnSet",   "BtnVer",      "BtnHelp",
        "PnlErr",     "TextArea",   "PnlMain",     "Splitter", "PnlABase",  "PnlBBase", "BtnALoad",    "BtnASave",
        "BtnANew",    "BtnADn",     "BtnAUp",      "LblAFile", "MemoA",     "BtnBLoad", "BtnBSave",    "BtnBNew",
        "BtnBDn",     "BtnBUp",     "LblBFile",    "MemoB",    "PnlUpdate", "Panel1",   "BtnUpdClose", "Label3",
        "Label4",     "InfoMemo",   "PnlCode",     "Label5",   "CmbCode",   "Status",   "Progress",    "PopupMenu1",
        "PopupMenu2", "PopupMenu3", "PopInfoCopy",
    };
    for (const char* name : controls) EXPECT_EQ(w.findChildren<QObject*>(QString::fromLatin1(name)).size(), 1) << name;

    // The pairs of down and up buttons carry tags 1 to 4; every other button carries 0.
    struct Button {
        QToolButton* button;
        const char* hint;
        int tag;
    } buttons[] = {
        {w.BtnChk, "比較チェック実行", 0}, {w.BtnChks, "一括チェック", 0},  {w.BtnForm, "配置変更", 0},
        {w.BtnSet, "環境設定", 0},         {w.BtnVer, "バージョン情報", 0}, {w.BtnHelp, "ヘルプ", 0},
        {w.BtnALoad, "開く", 0},           {w.BtnASave, "保存", 0},         {w.BtnANew, "新規", 0},
        {w.BtnBLoad, "開く", 0},           {w.BtnBSave, "保存", 0},         {w.BtnBNew, "新規", 0},
        {w.BtnADn, "エラー行下へ", 1},     {w.BtnAUp, "エラー行上へ", 2},   {w.BtnBDn, "エラー行下へ", 3},
        {w.BtnBUp, "エラー行上へ", 4},     {w.BtnUpdClose, "閉じる", 0},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(Str(b.button->toolTip()), b.hint) << Str(b.button->objectName());
        EXPECT_EQ(TForm1::TagOf(b.button), b.tag) << Str(b.button->objectName());
    }
    EXPECT_EQ(Str(w.BtnUpdClose->text()), "×");
    // The panes are told apart by tag: 1 for A, 2 for B.
    EXPECT_EQ(w.MemoA->Tag(), 1);
    EXPECT_EQ(w.MemoB->Tag(), 2);
    EXPECT_EQ(w.MemoA->PopupMenu(), w.PopupMenu1);
    EXPECT_EQ(w.MemoB->PopupMenu(), w.PopupMenu2);
    EXPECT_EQ(w.InfoMemo->PopupMenu(), w.PopupMenu3);
    EXPECT_TRUE(w.InfoMemo->ReadOnly());
    // Fixed pixel sizes of the bar, the menu panel and the splitter handle.
    EXPECT_EQ(w.PnlBar->width(), 30);
    EXPECT_EQ(w.PnlMenu->height(), 149);
    EXPECT_EQ(w.Splitter->handleWidth(), 4);
    EXPECT_EQ(w.Splitter->orientation(), Qt::Horizontal);
}

TEST_F(WindowStartTest, HiddenPanelsAndTheCodeChoice)
{
    TForm1& w = Start();
    w.show();
    // Both the update panel and the code panel start hidden but already sized.
    EXPECT_FALSE(w.PnlUpdate->isVisible());
    EXPECT_EQ(w.PnlUpdate->height(), 57);
    // A 2-pixel inset on each side, so the width is PnlErr's minus 4.
    EXPECT_EQ(w.TextArea->geometry().topLeft(), QPoint(2, 2));  // inside PnlErr's frame
    EXPECT_EQ(w.TextArea->width(), w.PnlErr->width() - 4);
    EXPECT_FALSE(w.PnlCode->isVisible());
    EXPECT_EQ(w.PnlCode->size(), QSize(239, 22));
    QStringList items;
    for (int i = 0; i < w.CmbCode->count(); ++i) items << w.CmbCode->itemText(i);
    // The items in order, with automatic detection first.
    EXPECT_EQ(Str(items.join(QLatin1Char('|'))), "自動判定|SJIS|EUC|UTF8");
    EXPECT_EQ(Str(w.Label5->text()), "文字コード");
    EXPECT_EQ(Str(w.Label3->text()), "TextA");
    EXPECT_EQ(Str(w.Label4->text()), "TextB");
}

TEST_F(WindowStartTest, StatusBarHasSevenPanelsAndTheProgressBarInPanelOne)
{
    TForm1& w = Start();
    w.show();
    // The status bar is expected to have exactly 7 panels.
    ASSERT_EQ(w.Status->PanelCount(), 7);
    struct Panel {
        const char* text;
        int width;  // 0: the rest of the bar
        Qt::Alignment alignment;
        bool lowered;
    } panels[] = {
        {"進捗", 40, Qt::AlignRight, false}, {"", 110, Qt::AlignHCenter, false},   {"ERR A", 50, Qt::AlignRight, false},
        {"", 50, Qt::AlignHCenter, true},    {"ERR B", 50, Qt::AlignRight, false}, {"", 50, Qt::AlignHCenter, true},
        {"", 0, Qt::AlignLeft, true},
    };
    for (int i = 0; i < 7; ++i) {
        const Panel& p = panels[i];
        EXPECT_EQ(Str(w.Status->PanelText(i)), p.text) << i;
        // Only fixed panels have their width checked; the last one stretches.
        if (p.width) {
            EXPECT_EQ(w.Status->PanelRect(i).width(), p.width) << i;
        }
        // The mask keeps only the horizontal alignment bits, so vertical alignment does not
        // matter.
        EXPECT_EQ(w.Status->PanelLabel(i)->alignment() & Qt::AlignHorizontal_Mask, p.alignment) << i;
        // A panel counts as lowered when it has any frame shape.
        EXPECT_EQ(w.Status->PanelLabel(i)->frameShape() != QFrame::NoFrame, p.lowered) << i;
    }
    // The description takes what the other panels leave.
    EXPECT_GT(w.Status->PanelRect(6).width(), 50);
    // A right edge past half the window's width shows that the last panel reaches across the bar.
    EXPECT_GT(w.Status->PanelRect(6).right(), w.width() / 2);

    EXPECT_EQ(w.Progress->parentWidget(), w.Status);
    // x 44 lies past panel 0's 40 pixels, and a width of 105 fits inside panel 1's 110.
    EXPECT_EQ(w.Progress->geometry(), QRect(44, 2, 105, 17));
    EXPECT_TRUE(w.Status->PanelRect(1).contains(w.Progress->geometry()));
    EXPECT_EQ(w.Progress->minimum(), 0);
    // A range up to 110 is eleven steps of 10; SessionNoticesReachTheWindow relies on this.
    EXPECT_EQ(w.Progress->maximum(), 110);
    EXPECT_TRUE(w.Progress->isVisible());
}

// A menu as text: captions, "-" for separators, submenus in braces, a tag
// after '#' where it is not 0.
std::string Describe(const QMenu* menu)
{
    // Items are joined by '|'; '*' marks a checkable item, '#' a nonzero tag, and braces hold the
    // submenu's description, built recursively.
    std::string out;
    for (const QAction* item : menu->actions()) {
        if (!out.empty()) out += '|';
        if (item->isSeparator()) {
            out += '-';
            continue;
        }
        out += Str(item->text());
        if (item->isCheckable()) out += '*';
        if (const int tag = TForm1::TagOf(item)) out += '#' + std::to_string(tag);
        if (item->menu()) out += '{' + Describe(item->menu()) + '}';
    }
    return out;
}

std::string Names(const QMenu* menu)
{
    std::string out;
    for (const QAction* item : menu->actions()) {
        // For a submenu item the submenu's own object name is used, then its items follow in
        // braces; every name ends with a space.
        const QObject* named = item->menu() ? static_cast<const QObject*>(item->menu()) : item;
        out += Str(named->objectName()) + ' ';
        if (item->menu()) out += '{' + Names(item->menu()) + "} ";
    }
    return out;
}

TEST_F(WindowStartTest, PaneMenusHoldEveryItem)
{
    TForm1& w = Start();
    // %1 stands where the change-line item's tag goes: none on pane A, #2 on pane B.
    const std::string items =
        "編集{すべて選択|ソート}|-|コピー|切り取り|貼り付け|-|元に戻す|-|同一行非表示*|変更行表示*%1|エラー行非表示*|"
        "Ｅｘｃｅｌ 連携{全行出力#1|差分出力#2}";
    // Replaces only the first %1 in a copy of the string.
    const auto withTag = [&items](const char* tag) {
        std::string s = items;
        s.replace(s.find("%1"), 2, tag);
        return s;
    };
    EXPECT_EQ(Describe(w.PopupMenu1), withTag(""));
    EXPECT_EQ(Describe(w.PopupMenu2), withTag("#2"));
    // The object names differ between the panes and are checked exactly as they stand.
    EXPECT_EQ(Names(w.PopupMenu1),
              "N3 {PopAAllSet PopSortA } N1 PopACopy PopACut PopAPaste N5 PopAUndo N2 PopAShowErr PopAUpdShow "
              "PopANoErrShow Excel1 {PopAExAll PopAExPart } ");
    EXPECT_EQ(Names(w.PopupMenu2),
              "N4 {PopBAllSet popSortB } MenuItem2 PopBCopy PopBCut PopBPaste MenuItem6 PopBUndo MenuItem8 "
              "PopBShowErr PopBUpdShow PopBNoErrShow N6 {PopBExAll PopBExPart } ");
    EXPECT_EQ(Describe(w.PopupMenu3), "コピー");
    // The menu itself carries tag 1.
    EXPECT_EQ(TForm1::TagOf(w.PopupMenu1), 1);
}

TEST_F(WindowStartTest, CreationSetsTheProgramFolderHelpFileAndLayoutGlyph)
{
    TForm1& w = Start();
    // The program's folder, the help file and the result folder all come from the test's folder.
    EXPECT_EQ(Str(w.AppDir), Str(folder.Path()));
    EXPECT_EQ(Str(tovali::Application::HelpFile()), Str(folder.File(QStringLiteral("TovaliDiff.HLP"))));
    // CheckDir ends with a slash.
    EXPECT_EQ(w.CheckDir, Str(folder.File(QStringLiteral("check/"))));
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("check"))).isDir());
    ASSERT_EQ(w.ImageList.size(), 2);
    EXPECT_EQ(w.ImageList[0].size(), QSize(16, 16));
    EXPECT_NE(w.ImageList[0].toImage(), w.ImageList[1].toImage());
    // The side-by-side layout shows the second glyph; the stacked layout shows the first.
    EXPECT_EQ(w.BtnForm->icon().pixmap(16, 16).toImage(), w.ImageList[1].toImage());
    // -1 means that no details row is shown yet.
    EXPECT_EQ(w.LastInfoRow, -1);
    EXPECT_TRUE(w.SideBySide);
    EXPECT_FALSE(w.MemoA->Modified());
}

TEST_F(WindowStartTest, NormalStartCleansOnlyResultFilesFromTheResultFolder)
{
    // A folder whose name ends in .ret, with a .ret file inside it, checks that only files
    // directly in the folder are removed.
    QDir(folder.Path()).mkpath(QStringLiteral("check/sub.ret"));
    struct Entry {
        const char* name;
        bool stays;
    } entries[] = {
        {"check/a.ret", false}, {"check/a.ret1", false},     {"check/b.return", false}, {"check/C.RET", false},
        {"check/a.txt", true},  {"check/.hidden.ret", true}, {"check/ret", true},       {"check/sub.ret/x.ret", true},
    };
    // a.ret, a.ret1, b.return and C.RET must go; a.txt, .hidden.ret, a file named ret and anything
    // inside sub.ret must stay.
    for (const Entry& e : entries) folder.WriteFile(QString::fromLatin1(e.name), "x");
    Start();
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(folder.File(QString::fromLatin1(e.name))), e.stays) << e.name;
    // The folder itself is not removed either.
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("check/sub.ret"))).isDir());
}

// The folder's name is taken by a plain file: nothing is reported, the file
// stays and the field is set all the same.
TEST_F(WindowStartTest, ResultFolderThatCannotBeCreatedIsNotReported)
{
    // A plain file takes the result folder's name, so the folder cannot be created.
    folder.WriteFile(QStringLiteral("check"), "not a folder");
    TForm1& w = Start();
    EXPECT_TRUE(dialogs.Shown().empty()) << dialogs.Texts().front();
    // CheckDir is set even though the folder does not exist.
    EXPECT_EQ(w.CheckDir, Str(folder.File(QStringLiteral("check/"))));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("check")), "not a folder");
}

struct CloseCase {
    const char* name;
    bool updateDlg;
    bool modifiedA;
    bool modifiedB;
    const char* question;  // nullptr: nothing is asked
    DialogButton answer;
    // Whether close() succeeds, the window hides and the application counts as terminated.
    bool closes;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseQuestionTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestionTest, AsksOnlyWhenATextIsModifiedAndTheOptionIsOn)
{
    const CloseCase& c = GetParam();
    TForm1& w = Start();
    w.show();
    // The option is set directly after Start, so the value in the file does not matter.
    w.UpdateDlg = c.updateDlg;
    w.MemoA->Lines().Add("a");
    w.MemoB->Lines().Add("b");
    // The flags are set after adding the lines, so they match the case exactly.
    w.MemoA->SetModified(c.modifiedA);
    w.MemoB->SetModified(c.modifiedB);
    // The answer is queued before close(), because the question is asked inside close().
    if (c.question) dialogs.Answer(c.answer);

    // QWidget::close() returns whether the window really closed.
    EXPECT_EQ(w.close(), c.closes);
    EXPECT_EQ(w.isVisible(), !c.closes);
    if (c.question) {
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Warning);
        EXPECT_EQ(Str(dialogs.Shown()[0].text), c.question);
    } else {
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    EXPECT_EQ(tovali::Application::Terminated(), c.closes);
    // A window that stays keeps its texts and their flags.
    EXPECT_EQ(w.MemoA->Lines().Count(), 1);
    EXPECT_EQ(w.MemoA->Modified(), c.modifiedA);
    EXPECT_EQ(w.MemoB->Modified(), c.modifiedB);
}

// A question is asked only when the option is on and at least one text is modified; its text names
// A, B or both. No keeps the window.
const CloseCase kCloseCases[] = {
    {"OptionOffBothModified", false, true, true, nullptr, DialogButton::No, true},
    {"OptionOnNothingModified", true, false, false, nullptr, DialogButton::No, true},
    {"OnlyAKeeps", true, true, false, "TextAが変更されています。終了してよろしいですが？", DialogButton::No, false},
    {"OnlyACloses", true, true, false, "TextAが変更されています。終了してよろしいですが？", DialogButton::Yes, true},
    {"OnlyBCloses", true, false, true, "TextBが変更されています。終了してよろしいですが？", DialogButton::Yes, true},
    {"BothKeep", true, true, true, "TextAとTextBが変更されています。終了してよろしいですが？", DialogButton::No, false},
    {"BothClose", true, true, true, "TextAとTextBが変更されています。終了してよろしいですが？", DialogButton::Yes,
     true},
};

// The name generator uses each case's name as the test's suffix, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CloseQuestionTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// Catches URLs instead of opening them. Q_OBJECT needs the moc include at the end of this file.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // The slot's name must match the "open" passed to setUrlHandler.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(WindowStartTest, HelpButtonOpensTheProgramFoldersHelpFileOrSaysItIsMissing)
{
    TForm1& w = Start();
    UrlCatcher catcher;
    // QDesktopServices calls the catcher for file URLs instead of opening anything.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // With no help file present, a message naming the expected path is shown and nothing is
    // opened.
    w.BtnHelp->click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Message);
    EXPECT_NE(dialogs.Shown()[0].text.indexOf(folder.File(QStringLiteral("TovaliDiff.HLP"))), -1);
    EXPECT_TRUE(catcher.opened.isEmpty());

    folder.WriteFile(QStringLiteral("TovaliDiff.HLP"), "help");
    w.BtnHelp->click();
    // The handler is removed before the next ASSERT, so a failure cannot leave it pointing at the
    // destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The second click adds no dialog.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(Str(catcher.opened[0].toLocalFile()), Str(folder.File(QStringLiteral("TovaliDiff.HLP"))));
}

// The windows the main window's buttons show, made as the program's start
// makes them, with the main window shown.
struct OtherWindows {
    // Members are built in declaration order: about, then batch, then settings. Only batch needs
    // the session and the main window.
    explicit OtherWindows(TForm1& w) : batch(w.Session, w)
    {
        // Hands the three windows to the main window, whose buttons then show them.
        w.SetCompanionWindows({&batch, &about, &settings});
        w.show();
    }
    TForm3 about;
    TForm2 batch;
    TForm4 settings;
};

TEST_F(WindowStartTest, CommandButtonsShowTheOtherWindowsWithoutMakingThemModal)
{
    TForm1& w = Start();
    // The other windows are shown through the main window's buttons, as the program's start shows
    // them.
    OtherWindows windows(w);
    struct Case {
        QToolButton* button;
        QWidget* window;
        const char* caption;
    } cases[] = {
        {w.BtnChks, &windows.batch, "一括チェック"},
        {w.BtnVer, &windows.about, "情報"},
        {w.BtnSet, &windows.settings, "環境設定"},
    };
    for (const Case& c : cases) {
        c.button->click();
        EXPECT_TRUE(c.window->isVisible()) << c.caption;
        // A window that isn't modal leaves the main window usable, as the final check confirms.
        EXPECT_FALSE(c.window->isModal()) << c.caption;
        EXPECT_EQ(Str(c.window->windowTitle()), c.caption);
    }
    EXPECT_TRUE(w.isEnabled());
}

// A window the user minimised comes back when its button is pressed: shown,
// no longer minimised, in the size it had (a maximised one maximised), at
// the front.
TEST_F(WindowStartTest, AMinimisedWindowComesBackWhenItsButtonIsPressed)
{
    TForm1& w = Start();
    OtherWindows windows(w);
    struct Case {
        QToolButton* button;
        QWidget* window;
        const char* name;
        Qt::WindowStates before;  // besides minimised
    } cases[] = {
        {w.BtnChks, &windows.batch, "batch", Qt::WindowNoState},
        {w.BtnChks, &windows.batch, "batch maximised", Qt::WindowMaximized},
        {w.BtnSet, &windows.settings, "settings", Qt::WindowNoState},
        {w.BtnVer, &windows.about, "about", Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->click();
        // The prior state is applied and settled before the minimised bit is added on top of it.
        c.window->setWindowState(c.before);
        QApplication::processEvents();
        c.window->setWindowState(c.window->windowState() | Qt::WindowMinimized);
        QApplication::processEvents();
        ASSERT_TRUE(c.window->isMinimized());
        c.button->click();
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_FALSE(c.window->isMinimized());
        // Activation adds WindowActive, so it is masked out before comparing with the state the
        // window had.
        EXPECT_EQ(c.window->windowState() & ~Qt::WindowActive, c.before);
        EXPECT_TRUE(QTest::qWaitForWindowActive(c.window));
        // The state is reset and the window hidden, because the two batch cases share one window.
        c.window->setWindowState(Qt::WindowNoState);
        c.window->hide();
    }
}

TEST_F(WindowStartTest, SessionNoticesReachTheWindow)
{
    TForm1& w = Start();
    w.Progress->setValue(0);
    // Eleven steps from 0 reach 110, so each step adds 10.
    for (int i = 0; i < 11; ++i) w.StepProgress();
    EXPECT_EQ(w.Progress->value(), 110);
    // Twelve added differences on side A show as 12 lines in panel 3, while panel 5 for side B
    // shows 0.
    w.DiffsA.assign(12, {0, 0, tovali::kDiffAdded, 0});
    w.ShowCounts(true);
    EXPECT_EQ(Str(w.Status->PanelText(3)), "12行");
    EXPECT_EQ(Str(w.Status->PanelText(5)), "0行");
    w.DiffsA.clear();
    w.MemoA->SetModified(true);
    w.MemoB->SetModified(true);
    w.PopANoErrShow->setChecked(true);
    w.PopBNoErrShow->setChecked(true);
    w.LastInfoRow = 7;
    // A difference is put back after clearing, so ClearResults itself has to empty the list.
    w.DiffsA.push_back({0, 0, tovali::kDiffAdded, 0});
    w.ClearResults();
    EXPECT_FALSE(w.MemoA->Modified());
    EXPECT_FALSE(w.MemoB->Modified());
    EXPECT_FALSE(w.PopANoErrShow->isChecked());
    EXPECT_FALSE(w.PopBNoErrShow->isChecked());
    EXPECT_EQ(w.LastInfoRow, -1);
    EXPECT_TRUE(w.DiffsA.empty());
    EXPECT_TRUE(w.Status->PanelText(3).isEmpty());
}

// A handler decides the check mark of its menu item; the click alone
// leaves it as it was.
TEST_F(WindowStartTest, CheckableMenuItemsKeepTheMarkTheProgramGives)
{
    TForm1& w = Start();
    // With no help file present, the help handler shows exactly one message box.
    w.ConnectClick(w.PopANoErrShow, &TForm1::BtnHelpClick);  // a handler that shows a box
    for (const bool mark : {false, true}) {
        dialogs.Clear();
        w.PopANoErrShow->setChecked(mark);
        // Triggering a checkable action would normally toggle its mark; here it must come back to
        // the value set before.
        w.PopANoErrShow->trigger();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(w.PopANoErrShow->isChecked(), mark);
    }
}

// The program itself, copied into a folder of its own so that its settings
// file and result folder are the test's.
TEST(WindowProgramTest, StartsAndRunsUntilItIsEnded)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("TovaliDiff"));
    // The program is copied next to a fresh folder, so its settings file and result folder are
    // this test's own.
    ASSERT_TRUE(tovali::test::CopyMainProgram(dir.path().toStdString()));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted());
    // The result folder is the last step of a normal creation.
    const QString check = dir.filePath(QStringLiteral("check"));
    // Polls every 50 ms, at most 100 times, which is about 5 seconds.
    for (int i = 0; i < 100 && !QFileInfo(check).isDir(); ++i) QTest::qWait(50);
    EXPECT_TRUE(QFileInfo(check).isDir());
    EXPECT_EQ(program.state(), QProcess::Running);
    // The program does not end by itself, so it is killed once the check is done.
    program.kill();
    program.waitForFinished();
}

}  // namespace

#include "window_start_test.moc"
