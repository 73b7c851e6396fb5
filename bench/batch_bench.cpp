// Benchmark of the batch window's run, its re-run and the start over old
// result files.
//
//   bench_batch [--pairs N] [--lines M] [--runs R] [--dir D] [--keep] [--platform P]
//
// Writes N pairs of Shift_JIS files of M lines (B an edited copy of A: 1% of
// its lines changed, inserted or deleted) into two folders, then R times in a
// fresh child process: starts the main and the batch window (shown, on the
// desktop of DISPLAY as a user sees them, so that every repaint of the list
// and the progress bar goes to a real display; on the offscreen platform
// without a display, or with --platform offscreen), makes the N pairs by
// handing every file of both folders to the candidate lists, runs "一括ﾁｪｯｸ"
// over them, ticks every pair again and runs once more, over the result
// files the first run wrote (synced to the disk first). Each child reports the wall and processor time
// of making the pairs, of the run and of the re-run, and its peak memory; a
// child that only starts the windows gives the baseline.
//
// Then R pairs of starts, by turns: the windows started over an empty result
// folder, and over one holding the N result files of an earlier start (the
// files a run leaves), timed from the main window's creation to both windows
// shown.
//
// Prints the median and the worst run and names a missed target.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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

// The run and the re-run of 1,000 pairs of 1,000 lines, as the user watches
// them, and the start over 1,000 old result files.
constexpr double kTargetSecondsPer1000Pairs = 1.5;
constexpr double kTargetStartSeconds = 1.0;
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

std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().native());
    std::sort(files.begin(), files.end());
    return files;
}

struct Windows {
    explicit Windows(const fs::path& dir) : options(Options(dir)), form1(options), form2(form1.Session, form1)
    {
        form1.show();
        form2.show();
        QApplication::processEvents();
    }
    static TForm1::StartOptions Options(const fs::path& dir)
    {
        fs::create_directories(dir / "program");
        TForm1::StartOptions options;
        options.ProgramDir = QString::fromStdString((dir / "program").string());
        return options;
    }
    TForm1::StartOptions options;
    TForm1 form1;
    TForm2 form2;
};

int Done(const TForm2& form)
{
    int done = 0;
    for (const tovali::BatchPair& pair : form.List.Pairs()) done += pair.Checked ? 0 : 1;
    return done;
}

Times RunAll(TForm2& form)
{
    return Measure([&] {
        form.BtnChksClick(form.BtnChks);
        QApplication::processEvents();
    });
}

// Prints "pairWall pairCpu runWall runCpu rerunWall rerunCpu pairs done peakKb";
// with idle only the peak of the windows started, with start only the wall
// time of the start.
int RunChild(const fs::path& dir, const std::string& mode)
{
    int argc = 1;
    char name[] = "bench_batch";
    char* argv[] = {name, nullptr};
    tovali::Application app(argc, argv);
    tovali::Application::SetTitle(QStringLiteral("TovaliDiff"));
    SilentDialogs silent;
    tovali::Dialogs::SetBackend(&silent);
    if (mode == "start") {
        std::unique_ptr<Windows> windows;
        const Times start = Measure([&] { windows = std::make_unique<Windows>(dir); });
        std::printf("%.6f\n", start.wall);
        return 0;
    }
    Windows windows(dir);
    if (mode == "idle") {
        std::printf("%ld\n", OwnPeakKb());
        return 0;
    }
    TForm2& form2 = windows.form2;
    const std::vector<std::string> filesA = FilesIn(dir / "a");
    const std::vector<std::string> filesB = FilesIn(dir / "b");
    const Times pairing = Measure([&] {
        form2.DirB = (dir / "b").string() + '/';
        for (const std::string& f : filesB) form2.AddCandidate(f, false);
        form2.DirA = (dir / "a").string() + '/';
        for (const std::string& f : filesA) form2.AddCandidate(f, true);
    });
    const Times run = RunAll(form2);
    const int doneFirst = Done(form2);
    for (int i = 0; i < form2.ListView->topLevelItemCount(); ++i)
        form2.ListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // The re-run finds the result files on the disk, as a user's later run
    // does, not still waiting in memory to be written.
    ::sync();
    const Times rerun = RunAll(form2);
    const int pairs = static_cast<int>(form2.List.Pairs().size());
    std::printf("%.6f %.6f %.6f %.6f %.6f %.6f %d %d %ld\n", pairing.wall, pairing.cpu, run.wall, run.cpu, rerun.wall,
                rerun.cpu, pairs, std::min(doneFirst, Done(form2)), OwnPeakKb());
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}

// ---- the parent ----

std::vector<double> RunChildProcess(const std::string& self, const fs::path& dir, const char* mode,
                                    const QString& platform)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p.setProcessEnvironment(env);
    const QStringList args = {QStringLiteral("--child"), QString::fromStdString(dir.string()),
                              QString::fromLatin1(mode)};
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
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3]);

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

    const std::vector<double> idle = RunChildProcess(self, dir, "idle", platform);
    std::vector<double> pairWall, pairCpu, runWall, runCpu, rerunWall, rerunCpu, peak;
    bool allDone = true;
    for (int r = 0; r < runs; ++r) {
        fs::remove_all(dir / "program");
        const std::vector<double> v = RunChildProcess(self, dir, "run", platform);
        if (v.size() != 9) {
            std::printf("run %d failed\n", r + 1);
            return 1;
        }
        pairWall.push_back(v[0]);
        pairCpu.push_back(v[1]);
        runWall.push_back(v[2]);
        runCpu.push_back(v[3]);
        rerunWall.push_back(v[4]);
        rerunCpu.push_back(v[5]);
        peak.push_back(v[8] - (idle.empty() ? 0 : idle[0]));
        allDone = allDone && v[6] == pairs && v[7] == pairs;
        std::printf("run %d: pairing %.3f s, batch run %.3f s wall / %.3f s cpu, re-run %.3f s wall / %.3f s cpu, "
                    "%d pairs, %d done, peak +%.0f kB\n",
                    r + 1, v[0], v[2], v[3], v[4], v[5], int(v[6]), int(v[7]), peak.back());
    }

    // The result files of the last run are what a start finds; each start
    // of the pair gets a fresh copy (or none), written before it is timed.
    const fs::path results = dir / "results";
    fs::remove_all(results);
    fs::rename(dir / "program" / "check", results);
    std::vector<double> emptyStart, oldStart;
    for (int r = 0; r < runs; ++r) {
        for (const bool withOld : {false, true}) {
            fs::remove_all(dir / "program");
            fs::create_directories(dir / "program" / "check");
            if (withOld)
                for (const auto& entry : fs::directory_iterator(results))
                    fs::copy_file(entry.path(), dir / "program" / "check" / entry.path().filename());
            ::sync();
            const std::vector<double> v = RunChildProcess(self, dir, "start", platform);
            if (v.size() != 1) {
                std::printf("start %d failed\n", r + 1);
                return 1;
            }
            (withOld ? oldStart : emptyStart).push_back(v[0]);
        }
        std::printf("start %d: empty result folder %.3f s, %zu old result files %.3f s\n", r + 1, emptyStart.back(),
                    std::size_t(std::distance(fs::directory_iterator(results), fs::directory_iterator())),
                    oldStart.back());
    }

    std::printf("\n%d pairs of %d lines, %d runs on the %s platform (median / worst)\n", pairs, lines, runs,
                qPrintable(platform));
    std::printf("  making the pairs  %.3f / %.3f s wall, %.3f / %.3f s cpu\n", Median(pairWall), Worst(pairWall),
                Median(pairCpu), Worst(pairCpu));
    std::printf("  the batch run     %.3f / %.3f s wall, %.3f / %.3f s cpu\n", Median(runWall), Worst(runWall),
                Median(runCpu), Worst(runCpu));
    std::printf("  the re-run        %.3f / %.3f s wall, %.3f / %.3f s cpu\n", Median(rerunWall), Worst(rerunWall),
                Median(rerunCpu), Worst(rerunCpu));
    std::printf("  peak memory over the idle windows  %.0f / %.0f kB\n", Median(peak), Worst(peak));
    std::printf("  start, empty result folder   %.3f / %.3f s wall\n", Median(emptyStart), Worst(emptyStart));
    std::printf("  start, old result files      %.3f / %.3f s wall\n", Median(oldStart), Worst(oldStart));

    const double target = kTargetSecondsPer1000Pairs * pairs / 1000.0 * lines / 1000.0;
    const bool runMet = Median(runWall) <= target;
    const bool rerunMet = Median(rerunWall) <= target;
    const bool startMet = Median(oldStart) <= kTargetStartSeconds;
    std::printf("target: the run within %.2f s: %s\n", target, runMet ? "met" : "MISSED");
    std::printf("target: the re-run within %.2f s: %s\n", target, rerunMet ? "met" : "MISSED");
    std::printf("target: the start over the old result files within %.2f s: %s\n", kTargetStartSeconds,
                startMet ? "met" : "MISSED");
    if (!allDone) std::printf("MISSED: not every pair was compared and saved\n");
    if (!keep) fs::remove_all(dir);
    return runMet && rerunMet && startMet && allDone ? 0 : 1;
}
