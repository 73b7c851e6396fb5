// The settings file: read once while the window is created, written once
// when it is destroyed.
#include <QGuiApplication>
#include <QScreen>

#include "platform/editor/teditor.h"
#include "platform/text/codepage.h"
#include "platform/text/profilefile.h"
#include "window/tform1.h"

using tovali::ProfileFile;
using tovali::TEditor;
using tovali::TScrollStyle;

namespace {

const char* const kSettingsFileName = "TovaliDiff.INI";
const char* const kEditor = "Editor";
const char* const kCheck = "Check";
const char* const kExcel = "Excel";
const char* const kForm = "Form";

constexpr int kDefaultHeight = 500;
constexpr int kDefaultWidth = 600;

// Colours of the difference kinds, 0x00BBGGRR: light blue, green and red.
constexpr tovali::TColor kDefaultInsColor = 16768477;
constexpr tovali::TColor kDefaultMovColor = 14548957;
constexpr tovali::TColor kDefaultUpdColor = 14540287;
constexpr tovali::TColor kDefaultFindColor = 16711680;

// The panes know tab widths of 2, 4 and 8.
int NormalisedTabWidth(int width) { return (width == 2 || width == 8) ? width : 4; }

int NormalisedCodeType(int code) { return (code == 0 || code == 2 || code == 3) ? code : 1; }

TScrollStyle ScrollBarsFor(bool vertical, bool horizontal, TScrollStyle current)
{
    if (vertical && horizontal) return TScrollStyle::ssBoth;
    if (vertical) return TScrollStyle::ssVertical;
    if (horizontal) return TScrollStyle::ssHorizontal;
    return current;
}

bool HasVertical(TScrollStyle s) { return s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth; }

bool HasHorizontal(TScrollStyle s) { return s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth; }

// TextB's pane takes TextA's settings, in the order the settings window
// relies on as well.
void CopyPaneSettings(const TEditor& from, TEditor& to)
{
    to.SetFontName(from.FontName());
    to.SetFontSize(from.FontSize());
    to.SetFontColor(from.FontColor());
    to.SetColor(from.Color());
    to.SetRulerVisible(from.RulerVisible());
    to.SetLeftbarVisible(from.LeftbarVisible());
    to.Caret().SetFreeCaret(from.Caret().FreeCaret());
    to.Caret().SetTabSpaceCount(from.Caret().TabSpaceCount());
    to.Marks().SetRetMarkVisible(from.Marks().RetMarkVisible());
    to.Marks().SetEofMarkVisible(from.Marks().EofMarkVisible());
    to.SetScrollBars(from.ScrollBars());
    to.Colors().SetReserveColor(from.Colors().ReserveColor());
}

// The file holds Shift_JIS text, the font list Unicode names.
std::string ToFile(const QString& text) { return tovali::codepage::Utf8ToSjis(text.toStdString()); }

QString FromFile(const std::string& bytes) { return QString::fromStdString(tovali::codepage::SjisToUtf8(bytes)); }

}  // namespace

QString TForm1::SettingsPath() const { return AppDir + QLatin1String(kSettingsFileName); }

void TForm1::LoadSettings()
{
    ProfileFile ini(SettingsPath().toStdString());
    ini.ReadOnce();

    MemoA->SetFontName(FromFile(ini.ReadString(kEditor, "FontName", ToFile(MemoA->FontName()))));
    MemoA->SetFontSize(ini.ReadInteger(kEditor, "FontSize", MemoA->FontSize()));
    MemoA->SetFontColor(ini.ReadInteger(kEditor, "FontColor", MemoA->FontColor()));
    MemoA->SetColor(ini.ReadInteger(kEditor, "BackColor", MemoA->Color()));
    InsColor = ini.ReadInteger(kEditor, "InsColor", kDefaultInsColor);
    MovColor = ini.ReadInteger(kEditor, "MovColor", kDefaultMovColor);
    UpdColor = ini.ReadInteger(kEditor, "UpdColor", kDefaultUpdColor);
    MemoA->Colors().SetReserveColor(ini.ReadInteger(kEditor, "FindColor", kDefaultFindColor));
    const int tabIndent = ini.ReadInteger(kEditor, "TabIndent", MemoA->Caret().TabSpaceCount());
    TabShow = ini.ReadBool(kEditor, "TabShow", true);
    DSpcShow = ini.ReadBool(kEditor, "DSpcShow", true);
    const bool retShow = ini.ReadBool(kEditor, "RetShow", false);
    const bool vScroll = ini.ReadBool(kEditor, "VScroll", false);
    const bool hScroll = ini.ReadBool(kEditor, "HScroll", false);
    MemoA->SetRulerVisible(ini.ReadBool(kEditor, "RulerShow", true));
    MemoA->SetLeftbarVisible(ini.ReadBool(kEditor, "RowNumShow", true));
    MemoA->Caret().SetFreeCaret(ini.ReadBool(kEditor, "FreeCur", true));
    const int codeType = ini.ReadInteger(kEditor, "CodeType", 1);
    UpdateDlg = ini.ReadBool(kEditor, "UpdateDlg", false);

    MemoA->Caret().SetTabSpaceCount(NormalisedTabWidth(tabIndent));
    CodeType = Session.A.Code = Session.B.Code = static_cast<tovali::TextCode>(NormalisedCodeType(codeType));
    MemoA->Marks().SetRetMarkVisible(retShow);
    MemoA->Marks().SetEofMarkVisible(retShow);
    MemoA->SetScrollBars(ScrollBarsFor(vScroll, hScroll, MemoA->ScrollBars()));
    CopyPaneSettings(*MemoA, *MemoB);
    InfoMemo->Caret().SetTabSpaceCount(MemoA->Caret().TabSpaceCount());

    TrimLR = ini.ReadBool(kCheck, "TrimLR", false);
    TrimR = ini.ReadBool(kCheck, "TrimR", true);
    Blank = ini.ReadBool(kCheck, "Blank", true);
    Text = ini.ReadBool(kCheck, "Text", false);
    FMove = ini.ReadBool(kCheck, "FMove", true);
    AddRow = ini.ReadInteger(kExcel, "AddRow", 5);

    const bool maximized = ini.ReadBool(kForm, "Maximized", false);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(0, 0, kDefaultWidth, kDefaultHeight);
    const int height = ini.ReadInteger(kForm, "H", kDefaultHeight);
    const int width = ini.ReadInteger(kForm, "W", kDefaultWidth);
    const int top = ini.ReadInteger(kForm, "Top", screen.height() / 2 - 250);
    const int left = ini.ReadInteger(kForm, "Left", screen.width() / 2 - 300);
    // A hand-written size below what the window can show would leave it too
    // small to see, and the next end would store that again.
    resize(QSize(width, height).expandedTo(minimumSizeHint()));
    move(left, top);
    if (maximized) setWindowState(windowState() | Qt::WindowMaximized);

    if (!ini.ReadBool(kForm, "EditTate", true)) BtnFormClick(nullptr);
}

void TForm1::SaveSettings()
{
    ProfileFile ini(SettingsPath().toStdString());
    // Every key goes into the file in one replacement at the end.
    ini.DeferWrites();

    ini.WriteString(kEditor, "FontName", "\"" + ToFile(MemoA->FontName()) + "\"");
    ini.WriteInteger(kEditor, "FontSize", MemoA->FontSize());
    ini.WriteInteger(kEditor, "FontColor", MemoA->FontColor());
    ini.WriteInteger(kEditor, "BackColor", MemoA->Color());
    ini.WriteInteger(kEditor, "TabIndent", MemoA->Caret().TabSpaceCount());
    ini.WriteBool(kEditor, "TabShow", TabShow);
    ini.WriteBool(kEditor, "DSpcShow", DSpcShow);
    ini.WriteBool(kEditor, "RetShow", MemoA->Marks().RetMarkVisible());
    ini.WriteBool(kEditor, "VScroll", HasVertical(MemoA->ScrollBars()));
    ini.WriteBool(kEditor, "HScroll", HasHorizontal(MemoA->ScrollBars()));
    ini.WriteBool(kEditor, "RulerShow", MemoA->RulerVisible());
    ini.WriteBool(kEditor, "RowNumShow", MemoA->LeftbarVisible());
    ini.WriteBool(kEditor, "FreeCur", MemoA->Caret().FreeCaret());
    ini.WriteInteger(kEditor, "InsColor", InsColor);
    ini.WriteInteger(kEditor, "MovColor", MovColor);
    ini.WriteInteger(kEditor, "UpdColor", UpdColor);
    ini.WriteInteger(kEditor, "CodeType", CodeType);
    ini.WriteBool(kEditor, "UpdateDlg", UpdateDlg);

    ini.WriteBool(kCheck, "TrimLR", TrimLR);
    ini.WriteBool(kCheck, "TrimR", TrimR);
    ini.WriteBool(kCheck, "Blank", Blank);
    ini.WriteBool(kCheck, "Text", Text);
    ini.WriteBool(kCheck, "FMove", FMove);
    ini.WriteInteger(kExcel, "AddRow", AddRow);

    const bool maximized = isMaximized();
    ini.WriteBool(kForm, "Maximized", maximized);
    if (!maximized) {
        ini.WriteInteger(kForm, "Top", pos().y());
        ini.WriteInteger(kForm, "Left", pos().x());
        ini.WriteInteger(kForm, "W", width());
        ini.WriteInteger(kForm, "H", height());
    }
    ini.Flush();
}
