// The settings file: defaults of a first run, the file written at the end,
// every key's reading and normalisation, hand-written files, refused writes.
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "options/settingsfile.h"
#include "platform/text/codepage.h"
#include "platform/ui/statusbar.h"
#include "support/unusual_settings.h"
#include "support/window_fixture.h"

using tovali::DialogKind;
using tovali::TEditor;
using tovali::TScrollStyle;
using tovali::test::WindowTest;

using tovali::test::Sjis;

namespace {

// Converts to UTF-8 std::string, so checks compare against plain string literals and failure
// messages print readable text.
std::string Str(const QString& s) { return s.toStdString(); }

// The whole primary screen, not its available area; the first-run test centres the window on this
// rectangle.
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// What the settings file says of a pane.
struct PaneSettings {
    // Taken from the pane's FontName; PaneSettings holds it as UTF-8.
    std::string font;
    int size;
    tovali::TColor fontColor;
    tovali::TColor back;
    // The pane's reserve colour, which the file's FindColor key sets.
    tovali::TColor search;
    int tab;
    bool retMarks;
    bool eofMark;
    // One style that the file's VScroll and HScroll keys combine into.
    TScrollStyle scrollBars;
    bool ruler;
    // Read from the pane's left bar, which the file's RowNumShow key switches.
    bool lineNumbers;
    bool freeCaret;
    // The defaulted comparison checks every field in declaration order, so one EXPECT_EQ covers a
    // whole pane.
    friend bool operator==(const PaneSettings&, const PaneSettings&) = default;
};

// gtest finds this overload by argument-dependent lookup and prints it on a failed comparison; the
// scroll style is printed as its integer value.
void PrintTo(const PaneSettings& p, std::ostream* os)
{
    *os << p.font << " " << p.size << "pt colour " << p.fontColor << " on " << p.back << " search " << p.search
        << " tab " << p.tab << " marks " << p.retMarks << p.eofMark << " scroll " << static_cast<int>(p.scrollBars)
        << " ruler " << p.ruler << " numbers " << p.lineNumbers << " free " << p.freeCaret;
}

PaneSettings SettingsOf(const TEditor& pane)
{
    // Aggregate initialisation follows the field order of PaneSettings, so these accessors must
    // stay in that order.
    return {Str(pane.FontName()),
            pane.FontSize(),
            pane.FontColor(),
            pane.Color(),
            pane.Colors().ReserveColor(),
            pane.Caret().TabSpaceCount(),
            pane.Marks().RetMarkVisible(),
            pane.Marks().EofMarkVisible(),
            pane.ScrollBars(),
            pane.RulerVisible(),
            pane.LeftbarVisible(),
            pane.Caret().FreeCaret()};
}

// Both panes always hold the same settings; the details pane their tab width.
void ExpectPanesAlike(const TForm1& w)
{
    // Pane B must equal pane A field by field, so a key applied to only one pane fails here.
    EXPECT_EQ(SettingsOf(*w.MemoA), SettingsOf(*w.MemoB));
    // The details pane takes only the tab width; its other settings are not compared.
    EXPECT_EQ(w.InfoMemo->Caret().TabSpaceCount(), w.MemoA->Caret().TabSpaceCount());
}

using WindowSettingsTest = WindowTest;

// No settings file is written before Start, so every value checked here is a first-run default.
TEST_F(WindowSettingsTest, FirstRunWithoutAFile)
{
    TForm1& w = Start();
    w.show();
    // The default client size is 600 by 500.
    EXPECT_EQ(w.size(), QSize(600, 500));
    // Centred on the primary screen: on a 1920x1080 screen that is 960-300=660 and 540-250=290,
    // giving (660, 290).
    EXPECT_EQ(w.pos(), QPoint(Screen().width() / 2 - 300, Screen().height() / 2 - 250));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_TRUE(w.SideBySide);
    EXPECT_EQ(w.Splitter->orientation(), Qt::Horizontal);

    // Field order: font, 10 pt, font colour 0, background, search colour, tab width 2, both marks
    // hidden, no scroll bars, then ruler, line numbers and free caret all on.
    const PaneSettings form{"ＭＳ ゴシック",      10,   0,    16777215, 16711680, 2, false, false,
                            TScrollStyle::ssNone, true, true, true};
    EXPECT_EQ(SettingsOf(*w.MemoA), form);
    EXPECT_TRUE(w.MemoA->Colors().ReserveBold());
    ExpectPanesAlike(w);

    EXPECT_EQ(w.InsColor, 16768477);
    EXPECT_EQ(w.MovColor, 14548957);
    EXPECT_EQ(w.UpdColor, 14540287);
    EXPECT_EQ(w.CodeType, 1);
    EXPECT_EQ(w.Session.A.Code, 1);
    EXPECT_EQ(w.Session.B.Code, 1);
    EXPECT_TRUE(w.TabShow && w.DSpcShow && w.TrimR && w.Blank && w.FMove);
    EXPECT_FALSE(w.TrimLR || w.Text || w.UpdateDlg);
    EXPECT_EQ(w.AddRow, 5);
    EXPECT_EQ(folder.ReadIni(), "<missing>");  // reading creates nothing

    // The position is taken before Finish, because the written Top and Left must equal where the
    // window actually stood.
    const QPoint at = w.pos();
    Finish();
    // A first write uses CRLF line ends, quotes FontName and encodes it through Sjis, and writes
    // the Editor, Check, Excel and Form sections in that order. It writes neither FindColor nor
    // EditTate.
    EXPECT_EQ(folder.ReadIni(),
              "[Editor]\r\nFontName=\"" + Sjis("ＭＳ ゴシック") +
                  "\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\n"
                  "TabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\n"
                  "RowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\n"
                  "CodeType=1\r\nUpdateDlg=0\r\n"
                  "[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n"
                  "[Excel]\r\nAddRow=5\r\n"
                  "[Form]\r\nMaximized=0\r\nTop=" +
                  std::to_string(at.y()) + "\r\nLeft=" + std::to_string(at.x()) + "\r\nW=600\r\nH=500\r\n");
}

// One hand-written file and the check that is run on the window it starts. The name doubles as the
// test's name.
struct ReadCase {
    const char* name;
    // These files use bare LF line ends, so every case also checks that reading accepts them.
    const char* ini;
    std::function<void(const TForm1&)> check;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsReadTest : public WindowTest, public ::testing::WithParamInterface<ReadCase> {};

// Besides each case's own check, no key value may make the panes differ or make any dialog appear.
TEST_P(SettingsReadTest, ReadsAndNormalisesTheKey)
{
    folder.WriteIni(GetParam().ini);
    const TForm1& w = Start();
    GetParam().check(w);
    ExpectPanesAlike(w);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// CodeType and both sides of the session must all get the same code.
void ExpectCodes(const TForm1& w, int code)
{
    EXPECT_EQ(w.CodeType, code);
    EXPECT_EQ(w.Session.A.Code, code);
    EXPECT_EQ(w.Session.B.Code, code);
}

// Reads pane A only; ExpectPanesAlike extends the check to pane B and the details pane.
int Tab(const TForm1& w) { return w.MemoA->Caret().TabSpaceCount(); }

// A key a case leaves out keeps its first-run default. That is why HorizontalScrollBar needs no
// VScroll line: the absent key reads as off. Among tab widths only 3 changes, to 4. Among codes 5
// and -1 fall back to 1, while 0 and 3 are kept.
const ReadCase kReadCases[] = {
    {"Tab3ReadsAs4", "[Editor]\nTabIndent=3\n", [](const TForm1& w) { EXPECT_EQ(Tab(w), 4); }},
    {"Tab8Stays", "[Editor]\nTabIndent=8\n", [](const TForm1& w) { EXPECT_EQ(Tab(w), 8); }},
    {"Tab4Stays", "[Editor]\nTabIndent=4\n", [](const TForm1& w) { EXPECT_EQ(Tab(w), 4); }},
    // Not a number: the default, the form's width.
    {"TabWithoutNumberStays2", "[Editor]\nTabIndent=wide\n", [](const TForm1& w) { EXPECT_EQ(Tab(w), 2); }},
    {"Code5ReadsAs1", "[Editor]\nCodeType=5\n", [](const TForm1& w) { ExpectCodes(w, 1); }},
    {"CodeMinus1ReadsAs1", "[Editor]\nCodeType=-1\n", [](const TForm1& w) { ExpectCodes(w, 1); }},
    {"Code0IsDetection", "[Editor]\nCodeType=0\n", [](const TForm1& w) { ExpectCodes(w, 0); }},
    {"Code3Stays", "[Editor]\nCodeType=3\n", [](const TForm1& w) { ExpectCodes(w, 3); }},
    {"BothScrollBars", "[Editor]\nVScroll=1\nHScroll=1\n",
     [](const TForm1& w) { EXPECT_EQ(w.MemoA->ScrollBars(), TScrollStyle::ssBoth); }},
    {"VerticalScrollBar", "[Editor]\nVScroll=1\nHScroll=0\n",
     [](const TForm1& w) { EXPECT_EQ(w.MemoA->ScrollBars(), TScrollStyle::ssVertical); }},
    {"HorizontalScrollBar", "[Editor]\nHScroll=1\n",
     [](const TForm1& w) { EXPECT_EQ(w.MemoA->ScrollBars(), TScrollStyle::ssHorizontal); }},
    {"NoScrollBars", "[Editor]\nVScroll=0\nHScroll=0\n",
     [](const TForm1& w) { EXPECT_EQ(w.MemoA->ScrollBars(), TScrollStyle::ssNone); }},
    {"RetShowShowsBothMarks", "[Editor]\nRetShow=1\n",
     [](const TForm1& w) {
         // RetShow is one key for two marks: the return marks and the end-of-file mark both follow
         // it.
         EXPECT_TRUE(w.MemoA->Marks().RetMarkVisible());
         EXPECT_TRUE(w.MemoA->Marks().EofMarkVisible());
     }},
    {"EditTate0StacksThePanes", "[Form]\nEditTate=0\n",
     [](const TForm1& w) {
         // Stacking turns the splitter vertical and puts the first glyph on the layout button; the
         // side-by-side layout shows the second one.
         EXPECT_FALSE(w.SideBySide);
         EXPECT_EQ(w.Splitter->orientation(), Qt::Vertical);
         EXPECT_EQ(w.BtnForm->icon().pixmap(16, 16).toImage(), w.ImageList[0].toImage());
     }},
    {"EditTate1KeepsThemSideBySide", "[Form]\nEditTate=1\n", [](const TForm1& w) { EXPECT_TRUE(w.SideBySide); }},
    {"AddRow150IsUsedUnchanged", "[Excel]\nAddRow=150\n", [](const TForm1& w) { EXPECT_EQ(w.AddRow, 150); }},
    {"NegativeAddRowToo", "[Excel]\nAddRow=-3\n", [](const TForm1& w) { EXPECT_EQ(w.AddRow, -3); }},
    {"BooleanTRUEReadsAsDefault", "[Check]\nTrimLR=TRUE\nTrimR=TRUE\n",
     [](const TForm1& w) {
         // TRUE is not a number, so each key keeps its own default: TrimLR stays off and TrimR
         // stays on.
         EXPECT_FALSE(w.TrimLR);
         EXPECT_TRUE(w.TrimR);
     }},
    {"Boolean2IsTrue", "[Check]\nText=2\nBlank=0\n",
     [](const TForm1& w) {
         // Any nonzero number reads as true, so 2 turns Text on, while 0 still turns Blank off.
         EXPECT_TRUE(w.Text);
         EXPECT_FALSE(w.Blank);
     }},
    {"HexInteger", "[Editor]\nFontSize=0x10\nInsColor=$FF\n",
     [](const TForm1& w) {
         // Both hex prefixes are read: 0x10 gives 16 and $FF gives 255.
         EXPECT_EQ(w.MemoA->FontSize(), 16);
         EXPECT_EQ(w.InsColor, 255);
     }},
    {"QuotedFontName", "[Editor]\nFontName=\"Noto Sans Mono CJK JP\"\n",
     [](const TForm1& w) { EXPECT_EQ(Str(w.MemoA->FontName()), "Noto Sans Mono CJK JP"); }},
    {"UnquotedFontName", "[Editor]\nFontName=  Noto Sans Mono CJK JP \n",
     [](const TForm1& w) { EXPECT_EQ(Str(w.MemoA->FontName()), "Noto Sans Mono CJK JP"); }},
    {"PaneColoursAndSearchColour", "[Editor]\nFontColor=255\nBackColor=12632256\nFindColor=32768\n",
     [](const TForm1& w) {
         // FindColor ends up as the pane's reserve colour, the field PaneSettings calls search.
         EXPECT_EQ(w.MemoA->FontColor(), 255);
         EXPECT_EQ(w.MemoA->Color(), 12632256);
         EXPECT_EQ(w.MemoA->Colors().ReserveColor(), 32768);
     }},
    {"PaneSwitches", "[editor]\nrulershow=0\nROWNUMSHOW=0\nFreeCur=0\nUpdateDlg=1\nTabShow=0\nDSpcShow=0\n",
     [](const TForm1& w) {
         // Section and key names are matched without regard to letter case, so [editor], rulershow
         // and ROWNUMSHOW are all read.
         EXPECT_FALSE(w.MemoA->RulerVisible());
         EXPECT_FALSE(w.MemoA->LeftbarVisible());
         EXPECT_FALSE(w.MemoA->Caret().FreeCaret());
         EXPECT_TRUE(w.UpdateDlg);
         EXPECT_FALSE(w.TabShow);
         EXPECT_FALSE(w.DSpcShow);
     }},
    {"OddValuesLeaveAWorkingWindow", "[Editor]\nFontSize=-4\nFontName=\n[Form]\nW=-5\nH=0\nTop=-99999\n",
     [](const TForm1& w) {
         // No exact values are demanded, only a usable window: a positive font size, and a size at
         // least the minimum hint, which must itself be nonzero.
         EXPECT_GE(w.MemoA->FontSize(), 1);
         EXPECT_GE(w.width(), w.minimumSizeHint().width());
         EXPECT_GE(w.height(), w.minimumSizeHint().height());
         EXPECT_GT(w.minimumSizeHint().width(), 0);
     }},
    {"WindowPlacement", "[Form]\nTop=30\nLeft=40\nW=700\nH=450\n",
     [](const TForm1& w) { EXPECT_EQ(w.geometry(), QRect(40, 30, 700, 450)); }},
};

// The name generator uses each case's name as the test's suffix, so the names must be unique and
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A hand-written size or place: the window is whole on the screen, and the
// file gets back what was shown, so the next start is whole as well.
TEST_F(WindowSettingsTest, AStoredSizeOrPlaceKeepsTheWindowWholeOnTheScreen)
{
    const struct {
        const char* name;
        const char* ini;
    } cases[] = {
        {"Huge", "[Form]\nW=40000\nH=40000\n"},
        {"LargestIntegers", "[Form]\nW=2147483647\nH=2147483647\nTop=2147483647\nLeft=2147483647\n"},
        {"OffTheScreen", "[Form]\nLeft=9000\nTop=5000\n"},
        {"AboveAndLeft", "[Form]\nLeft=-2147483648\nTop=-99999\n"},
        {"Tiny", "[Form]\nW=1\nH=1\n"},
    };
    // The available area, without the desktop's panels, is stricter than the full screen used
    // elsewhere.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.WriteIni(c.ini);
        // The window is not shown, so geometry() is the client rectangle as it was placed from the
        // file.
        TForm1& w = Start();
        const QRect shown = w.geometry();
        // contains() requires the whole rectangle to lie inside, so a window that sticks out by
        // even one pixel fails.
        EXPECT_TRUE(screen.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_GE(shown.width(), w.minimumSizeHint().width());
        EXPECT_GE(shown.height(), w.minimumSizeHint().height());
        Finish();
        const std::string ini = folder.ReadIni();
        // The expected text assumes the write keeps the file's LF ends. Each key is searched for
        // between two LFs, so "W=" cannot match inside another key and the value cannot be the
        // prefix of a longer number.
        for (const auto& [key, value] : {std::pair{"Top=", shown.y()}, std::pair{"Left=", shown.x()},
                                         std::pair{"W=", shown.width()}, std::pair{"H=", shown.height()}})
            EXPECT_NE(ini.find("\n" + std::string(key) + std::to_string(value) + "\n"), std::string::npos)
                << key << value << "\n"
                << ini;
    }
}

// Shown, the window stands whole on the free area with its frame: the status
// bar is on the screen also when the stored height is the screen's or more.
// A size and place that fit already stay as stored.
TEST_F(WindowSettingsTest, AStoredSizeOrPlaceIsFittedWithTheWindowsFrame)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        std::string ini;
        // For example QRect(40, 50, 600, 450) means the frame's corner at (40, 50) with a 600x450
        // client area.
        QRect kept;  // client size at the frame's corner; empty: fitted
    } cases[] = {
        {"HighestAtTheBottom", "[Form]\nH=2147483647\nTop=2147483647\n", {}},
        {"WidestAtTheRight", "[Form]\nW=2147483647\nLeft=2147483647\n", {}},
        {"Huge", "[Form]\nW=40000\nH=40000\n", {}},
        {"AsHighAsTheArea", "[Form]\nTop=0\nH=" + std::to_string(area.height()) + "\n", {}},
        {"NegativeHeight", "[Form]\nW=40000\nH=-5\n", {}},
        {"FitsAsItIs", "[Form]\nLeft=40\nTop=50\nW=600\nH=450\n", QRect(40, 50, 600, 450)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        folder.WriteIni(c.ini);
        TForm1& w = Start();
        w.show();
        // Only after the window is exposed has the platform given it a frame; before that,
        // frameGeometry would equal geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        const QRect frame = w.frameGeometry();
        // Without a frame the test could not tell fitting the frame apart from fitting only the
        // client area.
        ASSERT_NE(frame, w.geometry()) << "the platform gives the window a frame";
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // The status bar's rectangle in screen coordinates; keeping it inside the area checks the
        // window's bottom edge.
        const QRect status(w.Status->mapToGlobal(QPoint(0, 0)), w.Status->size());
        EXPECT_TRUE(area.contains(status)) << status.y() << " " << status.height();
        // pos() is the frame's corner and size() the client size, the same pairing as the kept
        // field.
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(QRect(w.pos(), w.size()), c.kept);
        }
        // Fitted once: where the user then puts the window, it stays.
        w.move(area.left() - 50, area.top() - 40);
        QApplication::processEvents();
        EXPECT_LT(w.frameGeometry().top(), area.top());
        EXPECT_LT(w.frameGeometry().left(), area.left());
    }
}

// The window's least size is the one the settings file's unattended road
// raises a smaller size to.
TEST_F(WindowSettingsTest, TheLeastSizeIsTheOneTheFileKnows)
{
    const TForm1& w = Start();
    // The minimum size hint must equal the constants that the settings code raises a too-small
    // stored size to.
    EXPECT_EQ(w.minimumSizeHint(),
              QSize(tovali::options::kSmallestWindowWidth, tovali::options::kSmallestWindowHeight));
}

// Font sizes stay within what the settings window offers.
TEST_F(WindowSettingsTest, AFontSizeBeyondTheSettingsWindowsIsItsLargest)
{
    // Both 2147483647 and 100 become 99, and 99 stays. The clamped value, not the stored one, is
    // what gets written back.
    for (const auto& [stored, shown] : {std::pair{"2147483647", 99}, std::pair{"100", 99}, std::pair{"99", 99}}) {
        SCOPED_TRACE(stored);
        folder.WriteIni(std::string("[Editor]\nFontSize=") + stored + "\n");
        const TForm1& w = Start();
        EXPECT_EQ(w.MemoA->FontSize(), shown);
        ExpectPanesAlike(w);
        Finish();
        EXPECT_NE(folder.ReadIni().find("FontSize=" + std::to_string(shown) + "\n"), std::string::npos);
    }
}

TEST_F(WindowSettingsTest, WrittenFileKeepsRetShowAndHandWrittenKeys)
{
    // None of these three keys is written on a first run, so they survive only because the write
    // keeps what the file already held.
    folder.WriteIni("[Editor]\nRetShow=1\nFindColor=255\n[Form]\nEditTate=0\n");
    Start();
    Finish();
    const std::string ini = folder.ReadIni();
    EXPECT_NE(ini.find("RetShow=1"), std::string::npos);
    EXPECT_NE(ini.find("FindColor=255"), std::string::npos);
    EXPECT_NE(ini.find("EditTate=0"), std::string::npos);
    Start();
    // form is the window of the latest Start, so this checks the second start and not the first.
    EXPECT_FALSE(form->SideBySide);  // every start applies EditTate again
}

// The session's Settings changed while the window runs: the panes show them
// on the notice, and the next start has them back; the panes' own values
// are never read back.
TEST_F(WindowSettingsTest, ValuesChangedWhileRunningComeBackNextTime)
{
    TForm1& w = Start();
    // Values that all differ from the defaults, so each one that comes back proves it was written.
    tovali::options::Settings s = tovali::test::UnusualSettings();
    s.FontName = "Noto Sans Mono CJK JP";
    w.Session.ChangeSettings(s);
    // What UnusualSettings, with the font name replaced, looks like on a pane.
    PaneSettings shown{"Noto Sans Mono CJK JP",  12,    0x112233, 0x445566, 0x778899, 8, true, true,
                       TScrollStyle::ssVertical, false, false,    false};
    EXPECT_EQ(SettingsOf(*w.MemoA), shown);
    ExpectPanesAlike(w);
    // A font size changed on the pane itself must not reach the file; the second start's size must
    // come from s.
    w.MemoA->SetFontSize(20);  // what a pane shows is never read back
    w.resize(640, 480);
    w.move(10, 20);
    Finish();

    const TForm1& again = Start();
    tovali::options::Settings expected = s;
    // FindColor is never written, so the second start gets the default back instead of the changed
    // value.
    expected.FindColor = tovali::options::Settings().FindColor;  // never written
    expected.Left = 10;
    expected.Top = 20;
    expected.W = 640;
    expected.H = 480;
    EXPECT_EQ(again.Session.Settings, expected);
    // The code type from the changed settings reaches CodeType and both sides again.
    ExpectCodes(again, tovali::kCodeUtf8);
    shown.search = expected.FindColor;
    EXPECT_EQ(SettingsOf(*again.MemoA), shown);
    ExpectPanesAlike(again);
    EXPECT_EQ(again.geometry(), QRect(10, 20, 640, 480));
}

TEST_F(WindowSettingsTest, ClosingMaximizedKeepsTheNormalPlace)
{
    folder.WriteIni("[Form]\nTop=30\nLeft=40\nW=700\nH=450\n");
    TForm1& w = Start();
    w.showMaximized();
    ASSERT_TRUE(w.isMaximized());
    Finish();
    const std::string ini = folder.ReadIni();
    // The stored rectangle is the normal one, not the maximised size. Keys already in the section
    // stay where they were, and the missing Maximized key is added after them.
    EXPECT_NE(ini.find("[Form]\nTop=30\nLeft=40\nW=700\nH=450\nMaximized=1\n"), std::string::npos) << ini;

    TForm1& again = Start();
    // The maximised state is restored; leaving it must bring back the stored normal rectangle.
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    again.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(again.geometry(), QRect(40, 30, 700, 450));
}

// Comments, unknown keys and sections, odd letter case and blank lines stay;
// only the program's values change, and its missing keys are added.
TEST_F(WindowSettingsTest, HandWrittenFileSurvivesAWrite)
{
    // The file mixes comments, an upper-case section name, a key written with spaces around its
    // '=', an unknown key and an unknown section.
    folder.WriteIni("; settings by hand\r\n"
                    "\r\n"
                    "[EDITOR]\r\n"
                    "fontsize = 12\r\n"
                    "Mystery=42\r\n"
                    "FindColor=255\r\n"
                    "\r\n"
                    "[Plugins]\r\n"
                    "Path=/opt/x\r\n"
                    "\r\n"
                    "[check]\r\n"
                    "; keep the blanks\r\n"
                    "BLANK=0\r\n");
    TForm1& w = Start();
    // A fixed size and place make the written Form section predictable.
    w.resize(600, 500);
    w.move(100, 50);
    Finish();
    // The spaced key is rewritten as fontsize=12 in its own place and letter case. Unknown keys,
    // the Plugins section and the comments stay. Missing keys are added at the end of their own
    // section, before its trailing blank line. The absent Excel and Form sections are added at the
    // end of the file.
    EXPECT_EQ(folder.ReadIni(),
              "; settings by hand\r\n"
              "\r\n"
              "[EDITOR]\r\n"
              "fontsize=12\r\n"
              "Mystery=42\r\n"
              "FindColor=255\r\n"
              "FontName=\"" +
                  Sjis("ＭＳ ゴシック") +
                  "\"\r\n"
                  "FontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\n"
                  "VScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\n"
                  "MovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n"
                  "\r\n"
                  "[Plugins]\r\n"
                  "Path=/opt/x\r\n"
                  "\r\n"
                  "[check]\r\n"
                  "; keep the blanks\r\n"
                  "BLANK=0\r\n"
                  "TrimLR=0\r\nTrimR=1\r\nText=0\r\nFMove=1\r\n"
                  "[Excel]\r\nAddRow=5\r\n"
                  "[Form]\r\nMaximized=0\r\nTop=50\r\nLeft=100\r\nW=600\r\nH=500\r\n");
}

TEST_F(WindowSettingsTest, RefusedWriteIsShownAndTheWindowStillEnds)
{
    // refuse prepares the settings path so that the write fails. keepsFile says whether the old
    // content must then still be there.
    struct Case {
        const char* name;
        std::function<void(const QString& ini)> refuse;
        bool keepsFile;
    } cases[] = {
        {"IniIsAFolder", [](const QString& ini) { QDir().mkpath(ini); }, false},
        {"IniIsReadOnly",
         [](const QString& ini) {
             QFile f(ini);
             // An ASSERT inside this void lambda ends only the lambda, not the test.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[Check]\nBlank=0\n");
             f.close();
             ::chmod(ini.toLocal8Bit().constData(), 0444);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both kinds of removal are needed, because the previous case may have left either a file
        // or a folder at the path.
        QFile::remove(folder.IniPath());
        QDir(folder.IniPath()).removeRecursively();
        c.refuse(folder.IniPath());
        Start();
        // Dialogs from Start are dropped, so only what Finish shows is counted.
        dialogs.Clear();
        Finish();
        // The refused write shows exactly one error, and the window still ends.
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::ApplicationError);
        EXPECT_EQ(Str(dialogs.Shown()[0].caption), "TovaliDiff");
        EXPECT_EQ(Str(dialogs.Shown()[0].text), Str(folder.IniPath()) + " に書き込めません");
        if (c.keepsFile) {
            // The read-only file keeps its old content, LF ends included.
            EXPECT_EQ(folder.ReadIni(), "[Check]\nBlank=0\n");
        }
        ::chmod(folder.IniPath().toLocal8Bit().constData(), 0644);
    }
}

}  // namespace
