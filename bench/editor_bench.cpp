// The editor pane on a text of 1,000,000 lines and 60 MB: taking its lines
// over and painting the first screen against reading the file; painting a
// full screen at several scroll positions, also of 10,000-byte lines; memory
// against the text; edits near the end and the start; a search through it all.
//
//   bench_editor [folder]   (default: $TMPDIR or /tmp)

#include "benchstats.h"
#include "platform/editor/teditor.h"
#include "platform/text/codepage.h"
#include "platform/text/stringlist.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A million lines of about 60 bytes each: WriteText aims each line at 30 to 89 bytes (60 / 2 +
// rng() % 60), and words may run a little past that aim, so the file comes to roughly 60 MB.
constexpr std::size_t kLines = 1000000;
constexpr std::size_t kLineBytes = 60;  // on average: 60 MB in all
// The default run count for Timed and the count of the take-over loop; with 5 runs the median is
// the third figure once sorted.
constexpr int kRuns = 5;                // median and worst of
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

// Words of mixed kinds (kanji, kana, half-width and full-width forms, a tab, ASCII) are turned
// into Shift_JIS by WriteText, so each line mixes single-byte and double-byte characters.
const char* const kWords[] = {
    "日本語", "の",       "文章",    "を",   "比較", "します", "。",     "、",     "データ", "ファイル", "は",  "が",
    "に",     "テキスト", "行",      "変更", "追加", "ｶﾀｶﾅ",   "ＡＢＣ", "１２３", "①",      "～",       "　",  "\t",
    "ID",     "OK",       "version", "2024", "10",   "test",   "(",      ")",      " ",      "=",        "abc", "x",
};

// Milliseconds as a fraction, so runs shorter than a millisecond still show.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using benchstats::Spread;

// Milliseconds of each run of f: the median and the worst.
template <typename F> Spread Timed(F&& f, int runs = kRuns)
{
    // Only f sits between the two clock reads; Repeat gathers one figure per run and SpreadOf
    // sorts a copy to find the median and the largest.
    return benchstats::Repeat(runs, [&] {
        auto start = Clock::now();
        f();
        return Ms(Clock::now() - start);
    });
}

// Whole words are appended until the aim is reached, so a line can run up to one word past target;
// a target of 0 gives an empty line.
std::string MakeLine(std::mt19937& rng, const std::vector<std::string>& words, std::size_t target)
{
    std::string line;
    while (line.size() < target) line += words[rng() % words.size()];
    return line;
}

// The fixed seed makes every call with the same sizes write the same bytes; the text is returned
// so the caller can report its size, and lines end in CRLF.
std::string WriteText(const std::string& path, std::size_t lines, std::size_t lineBytes)
{
    std::vector<std::string> words;
    for (const char* w : kWords) words.push_back(tovali::codepage::Utf8ToSjis(w));
    std::mt19937 rng(7);
    std::string text;
    text.reserve(lines * (lineBytes + 8));
    for (std::size_t i = 0; i < lines; ++i) {
        // With lineBytes 60 the aim is 30 to 89 bytes; with 10000 it is 5,000 to 14,999.
        text += MakeLine(rng, words, lineBytes / 2 + rng() % lineBytes);
        text += "\r\n";
    }
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return text;
}

// The second figure of statm is the resident page count; it is multiplied by 4 on the assumption
// of 4 kB pages.
long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// The same image is painted over on each run, so its allocation stays out of the timing.
Spread PaintScreen(tovali::TEditor& editor, QImage& image)
{
    return Timed([&] {
        QPainter painter(&image);
        editor.viewport()->render(&painter);
    });
}

void PrintPaint(const char* what, const Spread& paint)
{
    std::printf("%s: %.2f ms (worst %.2f)\n", what, paint.median, paint.worst);
}

// A load with its first paint against the plain reads of the same file,
// median against median.
void PrintAgainstReads(const char* what, const Spread& load, const Spread& rawRead, const Spread& listRead)
{
    // A ratio above 1 means the load is slower than the plain read: a 300 ms load against a 100 ms
    // raw read prints 3.00x.
    std::printf("%s: %.1f ms (worst %.1f; %.2fx the raw read, %.2fx the line-list read)\n", what, load.median,
                load.worst, load.median / rawRead.median, load.median / listRead.median);
}

// A handler that colours every row again, as the comparison colours do.
void ColourEveryRow(tovali::TEditor& editor)
{
    // Selected rows are left as they are; each other row is filled with the light colour and its
    // text redrawn clipped to rect. The cast assumes the sender is the pane.
    editor.OnDrawLine = [](QObject* sender, const std::string& lineStr, int x, int y, int, QRect rect, bool selected) {
        if (selected) return;
        tovali::TEditorCanvas& canvas = static_cast<tovali::TEditor*>(sender)->Canvas();
        canvas.SetBrushColor(0xDDDDFF);
        canvas.ExtTextOut(x, y, tovali::ETO_OPAQUE | tovali::ETO_CLIPPED, rect, lineStr);
    };
}

// Only a key press is sent, synchronously, with no release.
void Type(tovali::TEditor& editor, Qt::Key key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&editor, &press);
}

void LargeText(const std::string& folder)
{
    std::string path = folder + "/bench_editor_1m.txt";
    std::string text = WriteText(path, kLines, kLineBytes);
    std::printf("text: %zu lines, %.1f MB\n", kLines, double(text.size()) / 1e6);
    // Swapping with an empty string frees the whole text, so it does not sit in memory during the
    // reads and the memory figures.
    std::string().swap(text);

    // The buffer is made once: what is measured is the reading, not the
    // first touch of fresh memory.
    std::string bytes(std::size_t(std::filesystem::file_size(path)), '\0');
    const Spread rawRead = Timed([&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        if (got != bytes.size()) std::printf("short read\n");
    });
    // The read buffer is freed before the later measures.
    std::string().swap(bytes);
    const Spread listRead = Timed([&] {
        tovali::StringList list;
        tovali::LoadStringListFromFile(path, list);
    });
    std::printf("reading the file:  raw %.1f ms (worst %.1f), into a line list %.1f ms (worst %.1f)\n", rawRead.median,
                rawRead.worst, listRead.median, listRead.worst);

    tovali::TEditor editor;
    editor.SetFontName(QStringLiteral("Noto Sans Mono CJK JP"));
    editor.SetFontSize(10);
    editor.resize(kScreenWidth, kScreenHeight);
    editor.show();
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    // The list's load is not part of this measure: only what the pane adds to it.
    std::vector<double> alone;
    // The list is loaded outside the timer on each run; only the hand-over and the first paint are
    // timed.
    for (int i = 0; i < kRuns; ++i) {
        tovali::StringList list;
        tovali::LoadStringListFromFile(path, list);
        auto start = Clock::now();
        editor.Lines().TakeOver(std::move(list));
        QPainter painter(&image);
        editor.viewport()->render(&painter);
        alone.push_back(Ms(Clock::now() - start));
    }
    PrintAgainstReads("take over the lines + paint the first screen", benchstats::SpreadOf(alone), rawRead, listRead);

    const Spread ownLoad = Timed([&] {
        editor.Lines().LoadFromFile(path);
        QPainter painter(&image);
        editor.viewport()->render(&painter);
    });
    PrintAgainstReads("the pane's own reader + paint the first screen", ownLoad, rawRead, listRead);

    {
        // Opening at the end makes tellg the file's size.
        double fileBytes = double(std::ifstream(path, std::ios::ate | std::ios::binary).tellg());
        tovali::TEditor probe;
        // Each probe is measured as the growth of resident memory from its own base. probe stays
        // alive, so the second base already includes it and probe2's figure counts only its own
        // text.
        long base = ResidentKb();
        probe.Lines().LoadFromFile(path);
        double own = double(ResidentKb() - base) * 1024.0;
        tovali::TEditor probe2;
        base = ResidentKb();
        {
            tovali::StringList list;
            tovali::LoadStringListFromFile(path, list);
            probe2.Lines().TakeOver(std::move(list));
        }
        double taken = double(ResidentKb() - base) * 1024.0;
        std::printf("memory of the pane's text for a %.1f MB file: %.1f MB read by the pane (%.2fx), "
                    "%.1f MB taken over (%.2fx)\n",
                    fileBytes / 1e6, own / 1e6, own / fileBytes, taken / 1e6, taken / fileBytes);
    }

    // Three top rows: the first, the middle and 20 rows before the end.
    for (int top : {0, int(kLines / 2), int(kLines) - 20}) {
        editor.SetTopRow(top);
        const Spread paint = PaintScreen(editor, image);
        std::printf("paint a full screen (%dx%d, %d rows) at top row %d: %.2f ms (worst %.2f)\n", kScreenWidth,
                    kScreenHeight, editor.RowCount(), top, paint.median, paint.worst);
    }
    editor.ReserveWords().Add(tovali::codepage::Utf8ToSjis("データ"));
    editor.SetTopRow(int(kLines / 2));
    PrintPaint("paint a full screen with a highlighted word", PaintScreen(editor, image));
    // The word is cleared so that the next paint measures only the draw-line handler.
    editor.ReserveWords().Clear();
    ColourEveryRow(editor);
    PrintPaint("paint a full screen with every row coloured again by the draw-line event", PaintScreen(editor, image));
    // The handler is removed so that the edits below are timed without it.
    editor.OnDrawLine = nullptr;

    // Each of the 20 runs types into the text, so the text grows over the runs; the caret starts
    // at column 3 of the given row.
    auto editAt = [&](int row) {
        editor.SetRowCol(row, 3);
        return Timed(
            [&] {
                Type(editor, Qt::Key_X, QStringLiteral("x"));
                Type(editor, Qt::Key_Return);
            },
            20);
    };
    const auto printEdit = [](const char* what, const Spread& s) {
        std::printf("%s: %.3f ms (worst %.3f)\n", what, s.median, s.worst);
    };
    printEdit("type a character and a line break near the end", editAt(int(kLines) - 10));
    printEdit("type a character and a line break near the start", editAt(10));
    // Twenty runs, each undoing one step of the edits above.
    printEdit("undo one step", Timed([&] { editor.Undo(); }, 20));

    // The caret is put at the start so that a downward search with no hit goes through the whole
    // text.
    editor.SetRowCol(0, 0);
    const Spread search = Timed([&] { editor.Search("no such text anywhere", tovali::sfrDown); }, 3);
    std::printf("search the whole text without a hit: %.1f ms (worst %.1f)\n", search.median, search.worst);
    std::remove(path.c_str());
}

// 2,000 lines of 5,000 to 14,999 bytes, painted from row 500 at three left columns, then once more
// with every row coloured again.
void LongLines(const std::string& folder)
{
    std::string path = folder + "/bench_editor_long.txt";
    WriteText(path, 2000, 10000);
    tovali::TEditor editor;
    editor.SetFontName(QStringLiteral("Noto Sans Mono CJK JP"));
    editor.resize(kScreenWidth, kScreenHeight);
    editor.show();
    editor.Lines().LoadFromFile(path);
    QImage image(editor.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int col : {0, 5000, 9000}) {
        editor.SetTopRow(500);
        editor.SetLeftCol(col);
        const Spread paint = PaintScreen(editor, image);
        std::printf("paint a full screen of 10,000-byte lines at column %d: %.2f ms (worst %.2f)\n", col, paint.median,
                    paint.worst);
    }
    ColourEveryRow(editor);
    // The left column goes back to 0 so that the coloured paint starts from the first column.
    editor.SetLeftCol(0);
    PrintPaint("paint a full screen of 10,000-byte lines, every row coloured again", PaintScreen(editor, image));
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform has to be chosen before QApplication is made; offscreen is used unless the
    // environment already names a platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    // The folder comes from the first argument, else TMPDIR, else /tmp.
    std::string folder = argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp");
    LargeText(folder);
    LongLines(folder);
    return 0;
}
