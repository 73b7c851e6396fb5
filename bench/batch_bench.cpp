// Benchmark of the batch window's run.
//
//   bench_batch [--pairs N] [--lines M] [--runs R] [--dir D] [--keep] [--platform P]
//
// Writes N pairs of Shift_JIS files of M lines (B an edited copy of A: 1% of
// its lines changed, inserted or deleted) into two folders, then R times in a
// fresh child process: starts the main and the batch window (shown, on the
// desktop of DISPLAY as a user sees them, so that every repaint of the list
// and the progress bar goes to a real display; on the offscreen platform
// without a display, or with --platform offscreen), makes the N pairs by dropping every file of both
// folders on the candidate lists, and runs "一括ﾁｪｯｸ" over them. Each child
// reports the wall and processor time of making the pairs and of the run,
// and its peak memory; a child that only starts the windows gives the
// baseline. Prints the median and the worst run and names a missed target.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QToolButton>
#include <QTreeWidget>

#include "batch/tform2.h"
#include "benchstats.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "window/tform1.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The run of 1,000 pairs of 1,000 lines, as the user watches it.
constexpr double kTargetSecondsPer1000Pairs = 1.5;
constexpr double kEditShare = 0.01;

double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

template <typename Work> Times Measure(const Work& work)
{
    const Clock::time_point start = Clock::now();
    const double cpu = ProcessorSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), ProcessorSeconds() - cpu};
}

long OwnPeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// ---- the files ----

// About 50 bytes, with Shift_JIS double-byte characters (漢字 かな).
std::string MakeLine(std::mt19937_64& rng)
{
    char text[96];
    std::snprintf(text, sizeof text, "\x8A\xBF\x8E\x9A %05u \x82\xA9\x82\xC8 value%06u = %u;", unsigned(rng() % 100000),
                  unsigned(rng() % 1000000), unsigned(rng() % 1000));
    return text;
}

void WriteLines(const fs::path& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines) bytes.append(l).append("\r\n");
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

void WritePairs(const fs::path& dir, int pairs, int lines)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::mt19937_64 rng(20261216);
    std::uniform_real_distribution<double> u(0, 1);
    for (int p = 0; p < pairs; ++p) {
        std::vector<std::string> a;
        std::vector<std::string> b;
        for (int i = 0; i < lines; ++i) a.push_back(MakeLine(rng));
        for (const std::string& line : a) {
            const double r = u(rng) / kEditShare;
            if (r >= 1) {
                b.push_back(line);
            } else if (r < 1.0 / 3) {
                b.push_back(MakeLine(rng));
            } else if (r < 2.0 / 3) {
                b.push_back(line);
                b.push_back(MakeLine(rng));
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "file%05d.txt", p);
        WriteLines(dir / "a" / name, a);
        WriteLines(dir / "b" / name, b);
    }
}

// ---- the child ----

class SilentDialogs : public tovali::DialogBackend {
public:
    tovali::DialogReply Show(const tovali::DialogRequest&) override { return {}; }
};

QStringList FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    QStringList files;
    for (const std::string& n : names) files << QString::fromStdString(n);
    return files;
}

// Prints "pairWall pairCpu runWall runCpu pairs done peakKb".
int RunChild(const fs::path& dir, bool idle)
{
    int argc = 1;
    char name[] = "bench_batch";
    char* argv[] = {name, nullptr};
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    SilentDialogs silent;
    tovali::Dialogs::SetBackend(&silent);
    fs::create_directories(dir / "program");
    TForm1::StartOptions options;
    options.ProgramDir = QString::fromStdString((dir / "program").string());
    TForm1 form1(options);
    TForm2 form2(form1.Session, form1);
    form1.show();
    form2.show();
    QApplication::processEvents();
    if (idle) {
        std::printf("%ld\n", OwnPeakKb());
        return 0;
    }
    const QStringList filesA = FilesIn(dir / "a");
    const QStringList filesB = FilesIn(dir / "b");
    const Times pairing = Measure([&] {
        form2.DirB = QString::fromStdString((dir / "b").string()) + QLatin1Char('/');
        for (const QString& f : filesB) form2.AddCandidate(f, false);
        form2.DirA = QString::fromStdString((dir / "a").string()) + QLatin1Char('/');
        for (const QString& f : filesA) form2.AddCandidate(f, true);
    });
    const Times run = Measure([&] {
        form2.BtnChksClick(form2.BtnChks);
        QApplication::processEvents();
    });
    int done = 0;
    const int pairs = form2.ListView->topLevelItemCount();
    for (int i = 0; i < pairs; ++i) done += form2.ListView->topLevelItem(i)->checkState(0) == Qt::Unchecked;
    std::printf("%.6f %.6f %.6f %.6f %d %d %ld\n", pairing.wall, pairing.cpu, run.wall, run.cpu, pairs, done,
                OwnPeakKb());
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}

// ---- the parent ----

std::vector<double> RunChildProcess(const std::string& self, const fs::path& dir, bool idle, const QString& platform)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p.setProcessEnvironment(env);
    QStringList args = {QStringLiteral("--child"), QString::fromStdString(dir.string())};
    if (idle) args << QStringLiteral("--idle");
    p.start(QString::fromStdString(self), args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return {};
    std::vector<double> values;
    for (const QByteArray& field : p.readAllStandardOutput().simplified().split(' '))
        values.push_back(field.toDouble());
    return values;
}

using benchstats::Median;
using benchstats::Worst;

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argc >= 4 && std::strcmp(argv[3], "--idle") == 0);

    int pairs = 1000;
    int lines = 1000;
    int runs = 5;
    fs::path dir;
    bool keep = false;
    const char* display = std::getenv("DISPLAY");
    QString platform = display && *display ? QStringLiteral("xcb") : QStringLiteral("offscreen");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--pairs" && more)
            pairs = std::atoi(argv[++i]);
        else if (a == "--lines" && more)
            lines = std::atoi(argv[++i]);
        else if (a == "--runs" && more)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && more)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else if (a == "--platform" && more)
            platform = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: bench_batch [--pairs N] [--lines M] [--runs R] [--dir D] [--keep] [--platform P]\n");
            return 2;
        }
    }
    if (dir.empty()) dir = fs::temp_directory_path() / "tovali_bench_batch";
    fs::remove_all(dir);
    WritePairs(dir, pairs, lines);
    const std::string self = fs::canonical("/proc/self/exe").string();

    const std::vector<double> idle = RunChildProcess(self, dir, true, platform);
    std::vector<double> pairWall, pairCpu, runWall, runCpu, peak;
    bool allDone = true;
    for (int r = 0; r < runs; ++r) {
        fs::remove_all(dir / "program");
        const std::vector<double> v = RunChildProcess(self, dir, false, platform);
        if (v.size() != 7) {
            std::printf("run %d failed\n", r + 1);
            return 1;
        }
        pairWall.push_back(v[0]);
        pairCpu.push_back(v[1]);
        runWall.push_back(v[2]);
        runCpu.push_back(v[3]);
        peak.push_back(v[6] - (idle.empty() ? 0 : idle[0]));
        allDone = allDone && v[4] == pairs && v[5] == pairs;
        std::printf("run %d: pairing %.3f s, batch run %.3f s wall / %.3f s cpu, %d pairs, %d done, peak +%.0f kB\n",
                    r + 1, v[0], v[2], v[3], int(v[4]), int(v[5]), peak.back());
    }
    std::printf("\n%d pairs of %d lines, %d runs on the %s platform (median / worst)\n", pairs, lines, runs,
                qPrintable(platform));
    std::printf("  making the pairs  %.3f / %.3f s wall, %.3f / %.3f s cpu\n", Median(pairWall), Worst(pairWall),
                Median(pairCpu), Worst(pairCpu));
    std::printf("  the batch run     %.3f / %.3f s wall, %.3f / %.3f s cpu\n", Median(runWall), Worst(runWall),
                Median(runCpu), Worst(runCpu));
    std::printf("  peak memory over the idle windows  %.0f / %.0f kB\n", Median(peak), Worst(peak));

    const double target = kTargetSecondsPer1000Pairs * pairs / 1000.0 * lines / 1000.0;
    const bool met = Median(runWall) <= target;
    std::printf("target: the run within %.2f s: %s\n", target, met ? "met" : "MISSED");
    if (!allDone) std::printf("MISSED: not every pair was compared and saved\n");
    if (!keep) fs::remove_all(dir);
    return met && allDone ? 0 : 1;
}
