// Benchmark of the spreadsheet export: two texts of N lines compared in the
// main window, then sent to our spreadsheet application, all rows and the
// differences only, up to the written .xlsx file (the desktop's application
// is not started).
//
//   bench_export [--lines N] [--runs R]
//
// Prints the median and the worst of R runs of each mode, with the share of
// the time spent writing the file, and MISSED when the median of a mode
// exceeds the target. Runs on the offscreen platform, in one process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/automation/desktopapps.h"
#include "platform/automation/spreadsheetserver.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "window/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Two 100,000-line texts go out within this.
constexpr double kTargetSeconds = 3.0;
constexpr double kEditedShare = 0.05;

struct Options {
    int lines = 100000;
    int runs = 5;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lines")) o.lines = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--runs")) o.runs = std::max(1, std::atoi(argv[i + 1]));
    }
    return o;
}

// About 60 bytes, some of them Shift_JIS double-byte characters.
std::string MakeLine(std::mt19937_64& rng, unsigned serial)
{
    char text[96];
    std::snprintf(text, sizeof text, "    value%05u = table[%06u]; // \x8D\x80\x96\xDA\x82\xCC\x90\x94 %u",
                  unsigned(rng() % 100000), unsigned(rng() % 1000000), serial);
    return text;
}

// B is A with a share of its lines changed, inserted or deleted.
void MakeTexts(int count, std::vector<std::string>& a, std::vector<std::string>& b)
{
    std::mt19937_64 rng(20261216);
    for (int i = 0; i < count; ++i) a.push_back(MakeLine(rng, unsigned(i)));
    std::uniform_real_distribution<double> u(0, 1);
    unsigned serial = unsigned(count);
    for (const std::string& line : a) {
        const double r = u(rng) / kEditedShare;
        if (r >= 1)
            b.push_back(line);
        else if (r < 1.0 / 3)
            b.push_back(MakeLine(rng, serial++));
        else if (r < 2.0 / 3) {
            b.push_back(line);
            b.push_back(MakeLine(rng, serial++));
        }
    }
}

class SilentDialogs : public tovali::DialogBackend {
public:
    tovali::DialogReply Show(const tovali::DialogRequest& request) override
    {
        last = request.text;
        return {};
    }
    QString last;
};

// Writes into a folder of its own and notes when the file was complete.
class BenchDesktop : public tovali::automation::SpreadsheetDesktop {
public:
    std::optional<tovali::automation::DesktopApplication> HandlerFor(std::string_view) override
    {
        return tovali::automation::DesktopApplication{"bench.desktop", "", "bench", "true %U", "", ""};
    }
    // Asked for right before the file is written.
    std::string CacheFolder() override
    {
        writing = Clock::now();
        return folder.path().toStdString() + "/";
    }
    void Open(const tovali::automation::DesktopApplication&, const std::string& file) override
    {
        written = Clock::now();
        QFile::remove(QString::fromStdString(file));
    }
    QTemporaryDir folder;
    Clock::time_point writing;
    Clock::time_point written;
};

struct Figures {
    std::vector<double> total;
    std::vector<double> file;
};

void Print(const char* mode, Figures f)
{
    std::sort(f.total.begin(), f.total.end());
    std::sort(f.file.begin(), f.file.end());
    const double median = f.total[f.total.size() / 2];
    std::printf("%-20s median %6.3f s (file %6.3f s)  worst %6.3f s  target %.1f s %s\n", mode, median,
                f.file[f.file.size() / 2], f.total.back(), kTargetSeconds, median <= kTargetSeconds ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    const Options o = ParseOptions(argc, argv);
    SilentDialogs silent;
    tovali::Dialogs::SetBackend(&silent);
    BenchDesktop desktop;
    tovali::automation::SpreadsheetServer server(desktop);
    tovali::automation::AutomationServer::SetCurrent(&server);

    QTemporaryDir programDir;
    TForm1::StartOptions options;
    options.ProgramDir = programDir.path();
    TForm1 form(options);
    std::vector<std::string> a, b;
    MakeTexts(o.lines, a, b);
    form.MemoA->Lines().Assign(a);
    form.MemoB->Lines().Assign(b);
    form.BtnChk->click();
    std::printf("bench_export: %d and %zu lines, %zu and %zu differences, %d runs\n", o.lines, b.size(),
                form.DiffsA.size(), form.DiffsB.size(), o.runs);

    for (QAction* item : {form.PopAExAll, form.PopAExPart}) {
        Figures f;
        for (int run = 0; run < o.runs; ++run) {
            const Clock::time_point start = Clock::now();
            item->trigger();
            const Clock::time_point end = Clock::now();
            if (silent.last != QStringLiteral("Excel転送終了")) {
                std::printf("export failed: %s\n", silent.last.toStdString().c_str());
                return 1;
            }
            f.total.push_back(std::chrono::duration<double>(end - start).count());
            f.file.push_back(std::chrono::duration<double>(desktop.written - desktop.writing).count());
        }
        Print(item == form.PopAExAll ? "all rows" : "differences only", f);
    }
    tovali::automation::AutomationServer::SetCurrent(nullptr);
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}
