// Settings files as the program has always written them at its end: for each
// file found at the start, the file it left. Taken from the program while its
// unattended check still built the main window (hidden, on a screen of
// 800 x 800, so a missing Top or Left is 150 or 100), so that every road
// that writes the file is held to the same bytes.
#pragma once

#include <ostream>

namespace tovali::test {

// One case of the table: the settings file found before the run and the exact bytes that must be
// left after it. The comparison is byte for byte, so line endings count. A file written with bare
// \n comes back with bare \n, one with \r\n keeps \r\n, and a missing or empty file gets \r\n.
// Present keys keep their place and letter case, and comments, blank lines and unknown keys or
// sections stay. Spaces around '=' are dropped, as fontsize = 12 shows. Known keys that were not
// found are appended to their section. Missing sections follow in the order Editor, Check, Excel,
// Form.
struct WrittenSettings {
    // Label only. PrintTo below prints it in place of the two byte strings, so a failing case is
    // reported by this name.
    const char* name;
    // An empty string is a file of no bytes, and the first two cases show it ends exactly like no
    // file. Values are read leniently: 0x10, 0x7FFFFFFF and $FF are taken as hexadecimal (16,
    // 2147483647, 255). Spaces around an unquoted font name are trimmed before it is written back
    // quoted. A number beyond the int range, such as UpdColor=99999999999, or a word such as TRUE
    // or wide, falls back to that key's default (14540287, 0 or 1, 2).
    const char* before;  // nullptr: no file
    // Out-of-range values come back changed. W and H of 1, -5 or 0 become 234 and 173, and
    // 2147483647 is cut to 16777215, while 40000 stays. FontSize -4 becomes 1. TabIndent 3 and 100
    // become 4, and 8 stays. CodeType 5 and -1 become 1, and 0 and 3 stay. Check flags and
    // Maximized set to 2 or -1 become 1. Top, Left, AddRow and colours within the int range are
    // kept as they are, even negative or off the screen, and a missing Maximized is added as 0.
    const char* after;
};

// clang-format off
inline const WrittenSettings kWrittenSettings[] = {
    {"NoFile", nullptr,
     "[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"EmptyFile", "",
     "[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"TinyWindow", "[Form]\r\nW=1\r\nH=1\r\n",
     "[Form]\r\nW=234\r\nH=173\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"HugeWindow", "[Form]\r\nW=40000\r\nH=40000\r\n",
     "[Form]\r\nW=40000\r\nH=40000\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"LargestIntegers", "[Form]\r\nW=2147483647\r\nH=2147483647\r\n",
     "[Form]\r\nW=16777215\r\nH=16777215\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"NegativeSizes", "[Form]\nW=-5\nH=0\nTop=-99999\n",
     "[Form]\nW=234\nH=173\nTop=-99999\nMaximized=0\nLeft=100\n[Editor]\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n"},
    {"OffTheScreen", "[Form]\r\nLeft=9000\r\nTop=5000\r\n",
     "[Form]\r\nLeft=9000\r\nTop=5000\r\nMaximized=0\r\nW=600\r\nH=500\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"Maximized", "[Form]\r\nMaximized=1\r\nTop=30\r\nLeft=40\r\nW=700\r\nH=450\r\n",
     "[Form]\r\nMaximized=1\r\nTop=30\r\nLeft=40\r\nW=700\r\nH=450\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"Placement", "[Form]\nTop=30\nLeft=40\nW=700\nH=450\n",
     "[Form]\nTop=30\nLeft=40\nW=700\nH=450\nMaximized=0\n[Editor]\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n"},
    {"HexFontSize", "[Editor]\nFontSize=0x10\n",
     "[Editor]\nFontSize=16\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"NegativeFontSize", "[Editor]\nFontSize=-4\n",
     "[Editor]\nFontSize=1\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"UnquotedFontName", "[Editor]\nFontName=  Noto Sans Mono CJK JP \n",
     "[Editor]\nFontName=\"Noto Sans Mono CJK JP\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"EmptyFontName", "[Editor]\nFontName=\n",
     "[Editor]\nFontName=\"\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"FontNameOfOddBytes", "[Editor]\r\nFontName=\"\x80\xa0\x81 \xff\x82\xa0\"\r\n",
     "[Editor]\r\nFontName=\"\x80\xa0\x81" "E \xff\x82\xa0\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"FontNameWithQuotes", "[Editor]\r\nFontName=\"a\"b\"\r\n",
     "[Editor]\r\nFontName=\"a\"b\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"Normalisers", "[Editor]\nTabIndent=3\nCodeType=5\nVScroll=1\nRetShow=1\n",
     "[Editor]\nTabIndent=4\nCodeType=1\nVScroll=1\nRetShow=1\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabShow=1\nDSpcShow=1\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nUpdateDlg=0\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"HorizontalOnly", "[Editor]\r\nHScroll=1\r\nCodeType=0\r\nTabIndent=8\r\n",
     "[Editor]\r\nHScroll=1\r\nCodeType=0\r\nTabIndent=8\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"BothScrollBars", "[Editor]\r\nHScroll=1\r\nVScroll=1\r\nCodeType=3\r\nTabIndent=wide\r\n",
     "[Editor]\r\nHScroll=1\r\nVScroll=1\r\nCodeType=3\r\nTabIndent=2\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"OddTabs", "[Editor]\r\nTabIndent=100\r\nCodeType=-1\r\n",
     "[Editor]\r\nTabIndent=4\r\nCodeType=1\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"Colours", "[Editor]\r\nFontColor=-1\r\nBackColor=0x7FFFFFFF\r\nInsColor=$FF\r\nMovColor=-2147483648\r\nUpdColor=99999999999\r\n",
     "[Editor]\r\nFontColor=-1\r\nBackColor=2147483647\r\nInsColor=255\r\nMovColor=-2147483648\r\nUpdColor=14540287\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"Booleans", "[Check]\nTrimLR=TRUE\nTrimR=TRUE\nText=2\nBlank=0\nFMove=-1\n",
     "[Check]\nTrimLR=0\nTrimR=1\nText=1\nBlank=0\nFMove=1\n[Editor]\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nTabShow=1\nDSpcShow=1\nRetShow=0\nVScroll=0\nHScroll=0\nRulerShow=1\nRowNumShow=1\nFreeCur=1\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\nUpdateDlg=0\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"LetterCase", "[editor]\nrulershow=0\nROWNUMSHOW=0\nFreeCur=0\nUpdateDlg=1\nTabShow=0\nDSpcShow=0\n",
     "[editor]\nrulershow=0\nROWNUMSHOW=0\nFreeCur=0\nUpdateDlg=1\nTabShow=0\nDSpcShow=0\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\nFontSize=10\nFontColor=0\nBackColor=16777215\nTabIndent=2\nRetShow=0\nVScroll=0\nHScroll=0\nInsColor=16768477\nMovColor=14548957\nUpdColor=14540287\nCodeType=1\n[Check]\nTrimLR=0\nTrimR=1\nBlank=1\nText=0\nFMove=1\n[Excel]\nAddRow=5\n[Form]\nMaximized=0\nTop=150\nLeft=100\nW=600\nH=500\n"},
    {"AddRow", "[Excel]\r\nAddRow=-3\r\n",
     "[Excel]\r\nAddRow=-3\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"HandWritten", "; settings by hand\r\n\r\n[EDITOR]\r\nfontsize = 12\r\nMystery=42\r\nFindColor=255\r\n\r\n[Plugins]\r\nPath=/opt/x\r\n\r\n[check]\r\n; keep the blanks\r\nBLANK=0\r\n[Form]\r\nEditTate=0\r\n",
     "; settings by hand\r\n\r\n[EDITOR]\r\nfontsize=12\r\nMystery=42\r\nFindColor=255\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n\r\n[Plugins]\r\nPath=/opt/x\r\n\r\n[check]\r\n; keep the blanks\r\nBLANK=0\r\nTrimLR=0\r\nTrimR=1\r\nText=0\r\nFMove=1\r\n[Form]\r\nEditTate=0\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n[Excel]\r\nAddRow=5\r\n"},
    {"ShiftJisFontName", "[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=12\r\n",
     "[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=12\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n[Form]\r\nMaximized=0\r\nTop=150\r\nLeft=100\r\nW=600\r\nH=500\r\n"},
    {"ExtremePlace", "[Form]\r\nTop=2147483647\r\nLeft=-2147483648\r\nW=700\r\nH=450\r\n",
     "[Form]\r\nTop=2147483647\r\nLeft=-2147483648\r\nW=700\r\nH=450\r\nMaximized=0\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n[Excel]\r\nAddRow=5\r\n"},
    {"HalfMaximized", "[Form]\r\nMaximized=2\r\n[Excel]\r\nAddRow=150\r\n",
     "[Form]\r\nMaximized=1\r\n[Excel]\r\nAddRow=150\r\n[Editor]\r\nFontName=\"\x82l\x82r \x83S\x83V\x83" "b\x83N\"\r\nFontSize=10\r\nFontColor=0\r\nBackColor=16777215\r\nTabIndent=2\r\nTabShow=1\r\nDSpcShow=1\r\nRetShow=0\r\nVScroll=0\r\nHScroll=0\r\nRulerShow=1\r\nRowNumShow=1\r\nFreeCur=1\r\nInsColor=16768477\r\nMovColor=14548957\r\nUpdColor=14540287\r\nCodeType=1\r\nUpdateDlg=0\r\n[Check]\r\nTrimLR=0\r\nTrimR=1\r\nBlank=1\r\nText=0\r\nFMove=1\r\n"},
};
// clang-format on

// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const WrittenSettings& c, std::ostream* os) { *os << c.name; }

}  // namespace tovali::test
