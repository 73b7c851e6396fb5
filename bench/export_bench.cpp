// Benchmark of the spreadsheet export: two texts of N lines compared in the
// main window, then sent to our spreadsheet application, all rows and the
// differences only, up to the written .xlsx file (the desktop's application
// is not started).
//
//   bench_export [--lines N] [--runs R]
//
// Every run is a fresh child process on the offscreen platform, which builds
// the texts, compares them and then exports once. Prints, per mode, the
// median and the worst of R runs of the export's wall and processor time and
// of its peak memory net of the process before it (the idle window holding
// the compared texts), and
// MISSED when a median misses its target.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include "benchstatus.h"
#include "platform/automation/desktopapps.h"
#include "platform/automation/spreadsheetserver.h"
#include "platform/text/threadparts.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "window/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

// Two 10^6-line texts go out within this, all rows (less for fewer lines, in
// proportion), on the whole machine, and within the second on two processors
// (taskset -c 6,7); the export's rows take no more than this on top of the
// memory the window held before: a million rows must not be held at once.
constexpr double kTargetSecondsPerMillionLines = 5.0;
constexpr double kTwoProcessorsSecondsPerMillionLines = 7.0;
constexpr double kTargetGrowthMb = 150;
constexpr double kEditedShare = 0.05;

struct Options {
    int lines = 100000;
    int runs = 5;
    std::string child;  // "all" or "differences" in a child
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lines")) o.lines = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--runs")) o.runs = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--child")) o.child = argv[i + 1];
    }
    return o;
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using benchstatus::StatusKb;

// Makes the peak the memory now, so that what the texts took while they
// were made does not hide the export's own peak; the heap they freed goes
// back first, so that the export cannot grow into it unseen.
void ResetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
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

// Writes into a folder of its own; the written file is removed, not opened.
class BenchDesktop : public tovali::automation::SpreadsheetDesktop {
public:
    std::optional<tovali::automation::DesktopApplication> HandlerFor(std::string_view) override
    {
        return tovali::automation::DesktopApplication{"bench.desktop", "", "bench", "true %U", "", ""};
    }
    std::string CacheFolder() override { return folder.path().toStdString() + "/"; }
    void Open(const tovali::automation::DesktopApplication&, const std::string& file) override
    {
        QFile::remove(QString::fromStdString(file));
    }
    QTemporaryDir folder;
};

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> growthMb;
};

// The median and the worst of the figures.
std::pair<double, double> MedianWorst(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

void Print(const char* mode, const Figures& f, double targetSeconds)
{
    const auto [wall, wallWorst] = MedianWorst(f.wall);
    const auto [cpu, cpuWorst] = MedianWorst(f.cpu);
    const auto [growth, growthWorst] = MedianWorst(f.growthMb);
    std::printf("%-17s wall %7.3f s (worst %7.3f)  cpu %7.3f s (worst %7.3f)  %s\n", mode, wall, wallWorst, cpu,
                cpuWorst, wall <= targetSeconds ? "ok" : "MISSED");
    std::printf("%-17s peak +%6.1f MB (worst +%6.1f)  %s\n", "", growth, growthWorst,
                growth <= kTargetGrowthMb ? "ok" : "MISSED");
}

// One export in this fresh process: prints "wall cpu growthKb".
int RunChild(int argc, char** argv, const Options& o)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    SilentDialogs silent;
    tovali::Dialogs::SetBackend(&silent);
    BenchDesktop desktop;
    tovali::automation::SpreadsheetServer server(desktop);
    tovali::automation::AutomationServer::SetCurrent(&server);

    QTemporaryDir programDir;
    TForm1::StartOptions options;
    options.ProgramDir = programDir.path();
    TForm1 form(options);
    {
        std::vector<std::string> a, b;
        MakeTexts(o.lines, a, b);
        form.MemoA->Lines().Assign(a);
        form.MemoB->Lines().Assign(b);
    }
    form.BtnChk->click();
    QAction* item = o.child == "all" ? form.PopAExAll : form.PopAExPart;
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    const double cpu = ProcessorSeconds();
    const Clock::time_point start = Clock::now();
    item->trigger();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (silent.last != QStringLiteral("Excel転送終了")) {
        std::fprintf(stderr, "export failed: %s\n", silent.last.toStdString().c_str());
        return 1;
    }
    std::printf("%.6f %.6f %ld %zu %zu %zu\n", wall, ProcessorSeconds() - cpu, StatusKb("VmHWM:") - before,
                std::size_t(form.MemoB->Lines().Count()), form.DiffsA.size(), form.DiffsB.size());
    tovali::automation::AutomationServer::SetCurrent(nullptr);
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = ParseOptions(argc, argv);
    if (!o.child.empty()) return RunChild(argc, argv, o);
    const double targetSeconds =
        (tovali::AllowedProcessors() <= 2 ? kTwoProcessorsSecondsPerMillionLines : kTargetSecondsPerMillionLines) *
        o.lines / 1e6;
    // The shell that starts a child is /proc/self/exe to it, so the path is
    // taken here.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    bool announced = false;
    for (const char* mode : {"all", "differences"}) {
        Figures f;
        for (int run = 0; run < o.runs; ++run) {
            const std::string command =
                "'" + std::string(self) + "' --lines " + std::to_string(o.lines) + " --child " + mode;
            FILE* child = ::popen(command.c_str(), "r");
            double wall = 0, cpu = 0;
            long growthKb = 0;
            std::size_t linesB = 0, diffsA = 0, diffsB = 0;
            const int read =
                child ? std::fscanf(child, "%lf %lf %ld %zu %zu %zu", &wall, &cpu, &growthKb, &linesB, &diffsA, &diffsB)
                      : 0;
            if (!child || ::pclose(child) != 0 || read != 6) {
                std::printf("export failed\n");
                return 1;
            }
            if (!announced) {
                std::printf("bench_export: %d and %zu lines, %zu and %zu differences, %d runs per mode, target "
                            "%.2f s and +%.0f MB\n",
                            o.lines, linesB, diffsA, diffsB, o.runs, targetSeconds, kTargetGrowthMb);
                announced = true;
            }
            f.wall.push_back(wall);
            f.cpu.push_back(cpu);
            f.growthMb.push_back(double(growthKb) / 1024);
        }
        Print(mode == std::string("all") ? "all rows" : "differences only", f, targetSeconds);
    }
    return 0;
}
