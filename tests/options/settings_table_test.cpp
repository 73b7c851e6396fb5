// The settings file's table without any window: defaults, each normaliser,
// odd values, a round trip, and the files the program has always written.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "options/settingsfile.h"
#include "options/written_settings.h"
#include "platform/text/codepage.h"
#include "platform/text/profilefile.h"
#include "support/temp_dir.h"

namespace {

namespace options = tovali::options;
using options::Settings;
using tovali::testing::TempDir;

// With the defaults' 600 x 500 on this screen, Left is (1024 - 600) / 2 = 212 and Top is (768 -
// 500) / 2 = 134, as the first test expects.
constexpr options::Screen kScreen1024{1024, 768};

// Each test gets its own TempDir; Read writes the given bytes as the INI file and then reads it
// back through ReadSettings.
class SettingsTable : public ::testing::Test {
protected:
    std::string Ini() const { return dir.Path("TovaliDiff.INI"); }
    Settings Read(const std::string& bytes, options::Screen screen = kScreen1024) const
    {
        dir.Write("TovaliDiff.INI", bytes);
        return options::ReadSettings(Ini(), screen);
    }
    TempDir dir;
};

TEST_F(SettingsTable, AMissingFileGivesTheDefaultsInTheMiddleOfTheScreen)
{
    const Settings s = options::ReadSettings(Ini(), kScreen1024);
    EXPECT_EQ(s, options::DefaultSettings(kScreen1024));
    EXPECT_EQ(s.Top, 134);
    EXPECT_EQ(s.Left, 212);
    EXPECT_EQ(s.W, 600);
    EXPECT_EQ(s.H, 500);
    EXPECT_EQ(s.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_EQ(s.TabIndent, 2);
    EXPECT_EQ(s.CodeType, tovali::kCodeSjis);
    EXPECT_EQ(s.InsColor, 16768477);
    EXPECT_EQ(s.MovColor, 14548957);
    EXPECT_EQ(s.UpdColor, 14540287);
    EXPECT_EQ(s.FindColor, 16711680);
    EXPECT_TRUE(s.TabShow && s.DSpcShow && s.Check.TrimR && s.Check.Blank && s.FMove && s.EditTate);
    EXPECT_FALSE(s.Check.TrimLR || s.Check.Text || s.UpdateDlg || s.Maximized || s.RetShow || s.VScroll || s.HScroll);
    EXPECT_EQ(s.AddRow, 5);
    // ReadSettings on a missing file only falls back to the defaults; the folder stays empty.
    EXPECT_EQ(dir.Names().size(), 0u) << "reading creates nothing";
}

TEST_F(SettingsTable, AFileOfTheDefaultsHasEveryKeyInOrder)
{
    // The write uses CRLF line ends, stores the font name in quotes as Shift_JIS bytes, and leaves
    // out FindColor and EditTate; FMove is written under [Check].
    options::WriteSettings(Ini(), options::DefaultSettings(kScreen1024));
    EXPECT_EQ(dir.Read("TovaliDiff.INI"),
              "[Editor]\r\nFontName=\"" + tovali::codepage::Utf8ToSjis("ＭＳ ゴシック") +
                  "\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\n"
                  "TabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\n"
                  "RowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\n"
                  "CodeType=1\r\nUpdateDlg=0\r\n"
                  "[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n"
                  "[Excel]\r\nAddRow=5\r\n"
                  "[Form]\r\nMaximized=0\r\nTop=134\r\nLeft=212\r\nW=600\r\nH=500\r\n");
}

TEST_F(SettingsTable, WhileMaximizedThePlaceStaysAsStored)
{
    // An existing file with LF line ends and [Form] first.
    dir.Write("TovaliDiff.INI", "[Form]\nTop=30\nLeft=40\nW=700\nH=450\n");
    Settings s = options::ReadSettings(Ini(), kScreen1024);
    s.Maximized = true;
    s.W = 1;
    s.Top = 9;
    options::WriteSettings(Ini(), s);
    const std::string ini = dir.Read("TovaliDiff.INI");
    // While Maximized the stored Top, Left, W and H stay as they were (W=1 and Top=9 are not
    // written), the file's own order and LF ends are kept, and Maximized is added at the end of
    // its section.
    EXPECT_EQ(ini.substr(0, ini.find("[Editor]")), "[Form]\nTop=30\nLeft=40\nW=700\nH=450\nMaximized=1\n");
}

// Every value away from its default, also the keys that are never written.
TEST_F(SettingsTable, WrittenValuesReadBackTheSame)
{
    Settings s;
    s.FontName = "Noto Sans Mono CJK JP";
    s.FontSize = 12;
    s.FontColor = 0x102030;
    // A negative colour checks that signed values survive the round trip.
    s.BackColor = -1;
    s.InsColor = 1;
    s.MovColor = 2;
    s.UpdColor = 3;
    s.TabIndent = 8;
    s.TabShow = s.DSpcShow = false;
    s.RetShow = s.VScroll = true;
    s.RulerShow = s.RowNumShow = s.FreeCur = false;
    s.CodeType = tovali::kCodeUtf8;
    s.UpdateDlg = true;
    s.Check.TrimLR = s.Check.Text = true;
    s.Check.TrimR = s.Check.Blank = s.FMove = false;
    s.AddRow = 150;
    s.Top = -20;
    s.Left = 10;
    s.W = 640;
    s.H = 480;
    options::WriteSettings(Ini(), s);
    // Settings compare whole, so any field lost or changed by the round trip fails here.
    EXPECT_EQ(options::ReadSettings(Ini(), kScreen1024), s);
    // FindColor and EditTate are set by hand only; a write leaves them as
    // they stand.
    dir.Write("TovaliDiff.INI", "[Editor]\nFindColor=255\n[Form]\nEditTate=0\n");
    options::WriteSettings(Ini(), options::DefaultSettings(kScreen1024));
    const Settings again = options::ReadSettings(Ini(), kScreen1024);
    EXPECT_EQ(again.FindColor, 255);
    EXPECT_FALSE(again.EditTate);
}

// One read case: its name becomes the test's suffix, its INI bytes are read, and its check looks
// at the Settings produced.
struct ReadCase {
    const char* name;
    const char* ini;
    std::function<void(const Settings&)> check;
};

// Makes gtest print the case's name in failure messages instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsTableRead : public SettingsTable, public ::testing::WithParamInterface<ReadCase> {};

// Each case writes its own INI into the fixture's folder and hands the read Settings to its check.
TEST_P(SettingsTableRead, NormalisesTheValue) { GetParam().check(Read(GetParam().ini)); }

// Numbers may be decimal, "0x" or "$" hex; a value that is no number or does not fit an int gives
// the key's default; tab widths other than the kept ones read as 4, and codes outside the known
// ones read as Shift_JIS.
const ReadCase kReadCases[] = {
    {"Tab3ReadsAs4", "[Editor]\nTabIndent=3\n", [](const Settings& s) { EXPECT_EQ(s.TabIndent, 4); }},
    {"Tab8Stays", "[Editor]\nTabIndent=8\n", [](const Settings& s) { EXPECT_EQ(s.TabIndent, 8); }},
    {"TabWithoutNumberIsTheDefault", "[Editor]\nTabIndent=wide\n",
     [](const Settings& s) { EXPECT_EQ(s.TabIndent, 2); }},
    {"TabHugeReadsAs4", "[Editor]\nTabIndent=2147483647\n", [](const Settings& s) { EXPECT_EQ(s.TabIndent, 4); }},
    {"Code5ReadsAsSjis", "[Editor]\nCodeType=5\n", [](const Settings& s) { EXPECT_EQ(s.CodeType, tovali::kCodeSjis); }},
    {"CodeMinus1ReadsAsSjis", "[Editor]\nCodeType=-1\n",
     [](const Settings& s) { EXPECT_EQ(s.CodeType, tovali::kCodeSjis); }},
    {"Code0IsDetection", "[Editor]\nCodeType=0\n", [](const Settings& s) { EXPECT_EQ(s.CodeType, tovali::kCodeAuto); }},
    {"Code2IsEuc", "[Editor]\nCodeType=2\n", [](const Settings& s) { EXPECT_EQ(s.CodeType, tovali::kCodeEuc); }},
    {"Code3IsUtf8", "[Editor]\nCodeType=3\n", [](const Settings& s) { EXPECT_EQ(s.CodeType, tovali::kCodeUtf8); }},
    {"FontSizeBelowOneIsOne", "[Editor]\nFontSize=-4\n", [](const Settings& s) { EXPECT_EQ(s.FontSize, 1); }},
    {"HexFontSize", "[Editor]\nFontSize=0x10\n", [](const Settings& s) { EXPECT_EQ(s.FontSize, 16); }},
    {"FontSize99Stays", "[Editor]\nFontSize=99\n", [](const Settings& s) { EXPECT_EQ(s.FontSize, 99); }},
    {"FontSize100Is99", "[Editor]\nFontSize=100\n", [](const Settings& s) { EXPECT_EQ(s.FontSize, 99); }},
    {"LargestFontSizeIs99", "[Editor]\nFontSize=2147483647\n",
     [](const Settings& s) { EXPECT_EQ(s.FontSize, options::kLargestFontSize); }},
    {"DollarHexColour", "[Editor]\nInsColor=$FF\n", [](const Settings& s) { EXPECT_EQ(s.InsColor, 255); }},
    {"TooLargeANumberIsTheDefault", "[Editor]\nUpdColor=99999999999\n",
     [](const Settings& s) { EXPECT_EQ(s.UpdColor, 14540287); }},
    {"BooleanTRUEIsTheDefault", "[Check]\nTrimLR=TRUE\nTrimR=TRUE\n",
     [](const Settings& s) {
         // TRUE is no number, so each key keeps its own default: TrimLR false, TrimR true.
         EXPECT_FALSE(s.Check.TrimLR);
         EXPECT_TRUE(s.Check.TrimR);
     }},
    {"Boolean2AndMinus1AreTrue", "[Check]\nText=2\nFMove=0\n[Form]\nMaximized=-1\n",
     [](const Settings& s) {
         // Any non-zero number is true, 2 and -1 alike; only 0 is false.
         EXPECT_TRUE(s.Check.Text);
         EXPECT_FALSE(s.FMove);
         EXPECT_TRUE(s.Maximized);
     }},
    {"QuotedFontName", "[Editor]\nFontName=\"Noto Sans Mono CJK JP\"\n",
     [](const Settings& s) { EXPECT_EQ(s.FontName, "Noto Sans Mono CJK JP"); }},
    {"UnquotedFontNameWithoutItsBlanks", "[Editor]\nFontName=  Noto Sans \n",
     [](const Settings& s) { EXPECT_EQ(s.FontName, "Noto Sans"); }},
    {"ShiftJisFontNameIsUnicode", "[Editor]\nFontName=\"\x82\x6c\x82\x72 \x96\xbe\x92\xa9\"\n",
     [](const Settings& s) { EXPECT_EQ(s.FontName, "ＭＳ 明朝"); }},
    {"ACutPairInAFontNameIsTheMiddleDot", "[Editor]\nFontName=a\x81\n",
     [](const Settings& s) { EXPECT_EQ(s.FontName, "a・"); }},
    {"LettersOfAnyCase", "[editor]\nrulershow=0\nROWNUMSHOW=0\nfreecur=0\n",
     [](const Settings& s) {
         // Section and key names match whatever their letter case.
         EXPECT_FALSE(s.RulerShow);
         EXPECT_FALSE(s.RowNumShow);
         EXPECT_FALSE(s.FreeCur);
     }},
    {"AddRowUnbounded", "[Excel]\nAddRow=-3\n", [](const Settings& s) { EXPECT_EQ(s.AddRow, -3); }},
    {"WindowBelowItsLeastSize", "[Form]\nW=1\nH=-5\n",
     [](const Settings& s) {
         // W=1 and H=-5 are raised to the least sizes.
         EXPECT_EQ(s.W, options::kSmallestWindowWidth);
         EXPECT_EQ(s.H, options::kSmallestWindowHeight);
     }},
    {"WindowAboveTheLargestSize", "[Form]\nW=2147483647\nH=0x7FFFFFFF\n",
     [](const Settings& s) {
         // The hex form is clamped just as the decimal one.
         EXPECT_EQ(s.W, options::kLargestWindowSide);
         EXPECT_EQ(s.H, options::kLargestWindowSide);
     }},
    {"PlaceAsStored", "[Form]\nTop=-99999\nLeft=9000\n",
     [](const Settings& s) {
         // Reading leaves the place as stored, however far off; putting it on the screen is
         // FitWindowOnScreen's work.
         EXPECT_EQ(s.Top, -99999);
         EXPECT_EQ(s.Left, 9000);
     }},
};

// gtest needs suffixes made of letters, digits and underscores only, which is why the case names
// are written joined.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsTableRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(ScrollBarRule, BothOneOrNone)
{
    using options::ScrollBars;
    const struct {
        bool vertical, horizontal;
        ScrollBars bars;
    } cases[] = {{true, true, ScrollBars::Both},
                 {true, false, ScrollBars::Vertical},
                 {false, true, ScrollBars::Horizontal},
                 {false, false, ScrollBars::None}};
    for (const auto& c : cases) {
        // ScrollBarsOf turns the two flags into one value and HasVertical and HasHorizontal give
        // them back, for all four combinations.
        EXPECT_EQ(options::ScrollBarsOf(c.vertical, c.horizontal), c.bars);
        EXPECT_EQ(options::HasVertical(c.bars), c.vertical);
        EXPECT_EQ(options::HasHorizontal(c.bars), c.horizontal);
    }
}

struct FitCase {
    const char* name;
    // The place and size as stored, then as expected once fitted.
    int left, top, width, height;             // stored
    int shownLeft, shownTop, shownW, shownH;  // on the area
};

// A 1024 x 768 area below a panel of 32 pixels.
constexpr options::ScreenArea kArea{0, 32, 1024, 736};

TEST(FitWindowOnScreen, TheWindowStaysWholeOnTheArea)
{
    const FitCase cases[] = {
        {"FitsAsItIs", 40, 50, 700, 450, 40, 50, 700, 450},
        {"Huge", 0, 0, 40000, 40000, 0, 32, 1024, 736},
        {"LargestIntegers", 2147483647, 2147483647, 2147483647, 2147483647, 0, 32, 1024, 736},
        {"OffTheScreen", 9000, 5000, 600, 500, 424, 268, 600, 500},
        {"PartlyOffTheRightAndBottom", 800, 600, 600, 500, 424, 268, 600, 500},
        {"AboveAndLeftOfTheScreen", -2147483647 - 1, -99999, 600, 500, 0, 32, 600, 500},
        {"UnderThePanel", 100, 0, 600, 500, 100, 32, 600, 500},
        {"BelowTheLeastSize", 10, 40, 1, 1, 10, 40, options::kSmallestWindowWidth, options::kSmallestWindowHeight},
    };
    // Traced on OffTheScreen: 600 x 500 fits the area, so only the place moves, Left to 1024 - 600
    // = 424 and Top to 32 + 736 - 500 = 268. UnderThePanel raises Top 0 to the area's top, 32;
    // Huge shrinks to the area and sits at its corner.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.Left = c.left;
        s.Top = c.top;
        s.W = c.width;
        s.H = c.height;
        options::FitWindowOnScreen(s, kArea);
        EXPECT_EQ(s.Left, c.shownLeft);
        EXPECT_EQ(s.Top, c.shownTop);
        EXPECT_EQ(s.W, c.shownW);
        EXPECT_EQ(s.H, c.shownH);
    }
}

// An area smaller than the window's least size: the least size, at the
// area's corner.
TEST(FitWindowOnScreen, ATinyAreaKeepsTheLeastSize)
{
    Settings s;
    s.Left = 50;
    s.Top = 50;
    // Fields are left, top, width and height, as in kArea: a 100 x 100 area at 10, 20.
    options::FitWindowOnScreen(s, {10, 20, 100, 100});
    EXPECT_EQ(s.W, options::kSmallestWindowWidth);
    EXPECT_EQ(s.H, options::kSmallestWindowHeight);
    EXPECT_EQ(s.Left, 10);
    EXPECT_EQ(s.Top, 20);
}

// Read at the start and written at the end, with nothing changed between:
// the bytes the program has always left.
class SettingsTableWrites : public SettingsTable,
                            public ::testing::WithParamInterface<tovali::test::WrittenSettings> {};

TEST_P(SettingsTableWrites, TheFileTheProgramAlwaysWrote)
{
    // A case without before has no file, so what gets written comes from the defaults alone.
    if (GetParam().before) dir.Write("TovaliDiff.INI", GetParam().before);
    // kScreenWithoutDisplay stands for no screen at all; the read settings are written back
    // unchanged.
    options::WriteSettings(Ini(), options::ReadSettings(Ini(), options::kScreenWithoutDisplay));
    EXPECT_EQ(dir.Read("TovaliDiff.INI"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsTableWrites, ::testing::ValuesIn(tovali::test::kWrittenSettings),
                         [](const ::testing::TestParamInfo<tovali::test::WrittenSettings>& info) {
                             return info.param.name;
                         });

}  // namespace
