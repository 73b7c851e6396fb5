// Benchmark of the main window's compare command and of the unattended check.
//
//   bench_window [--lines N] [--runs R] [--dir D] [--keep] [--pair A B]
//
// 1. The compare command on two panes of N lines, end to end (engine, counts,
//    repaint of the panes, the overview bar), against the engine alone on
//    the same lines.
// 2. The hide-identical view entered and left, and a pane sorted, on the
//    same panes, against the compare command.
// 3. The unattended check as a process (TovaliDiff beside this program,
//    copied into a folder of its own) against GNU diff on the same files.
// The texts are generated (N lines, B an edited copy of A), or with --pair
// two existing Shift_JIS files, such as the pair the engine's benchmark
// keeps. Each figure is the median of R runs, the worst run beside it; the
// check and diff run by turns, and their ratio is the median of the pairs,
// the worst pair beside it. Runs on the offscreen platform.
//
//   bench_window --sort [--lines N | --pair A B] [--runs R]
//   bench_window --memory [--lines N | --pair A B] [--runs R]
//
// measure one thing each, on its own, with the median and the worst of R
// runs: the sort of a pane (filled anew before each run), and the peak
// memory of a window that loads the two files into its panes and compares
// them, in a fresh child process that holds nothing else (--hold A B, which
// prints its peak before the load and at the end).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "benchstats.h"
#include "benchstatus.h"
#include "engine/diffengine.h"
#include "platform/text/threadparts.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "textcodes/loadtextlines.h"
#include "window/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// ---- limits ----

// The compare command over the engine alone on the same lines: what the
// window adds (counts, repaint, the overview bar).
constexpr double kCommandVsEngine = 1.3;
// The unattended check over GNU diff, pair by pair, as the process benchmark
// judges it at a million lines.
constexpr double kCheckVsDiffMedian = 0.35;
constexpr double kCheckVsDiffWorst = 0.45;
constexpr double kNoLimit = 1e30;

// ---- texts ----

constexpr double kEditedShare = 0.01;    // lines changed, inserted or deleted
constexpr double kRepeatedShare = 0.08;  // lines such as "}" or blank ones
constexpr int kMovedBlocks = 6;

const char* const kCommonLines[] = {"", "}", "    }", "{", "        return;", "#endif"};

// About 60 bytes, a few in Shift_JIS double-byte characters.
std::string MakeLine(std::mt19937_64& rng, unsigned serial)
{
    if (std::bernoulli_distribution(kRepeatedShare)(rng)) return kCommonLines[rng() % std::size(kCommonLines)];
    char text[80];
    std::snprintf(text, sizeof text, "    value%05u = table[%06u] + offset_%04u; // \x8D\x80\x96\xDA %u",
                  unsigned(rng() % 100000), unsigned(rng() % 1000000), unsigned(rng() % 10000), serial);
    return text;
}

struct Texts {
    std::vector<std::string> a;
    std::vector<std::string> b;
};

// B is A with 1% of its lines changed, inserted or deleted, and a few blocks
// moved elsewhere.
Texts MakeTexts(std::size_t count)
{
    std::mt19937_64 rng(20240601);
    Texts t;
    t.a.reserve(count);
    for (std::size_t i = 0; i < count; ++i) t.a.push_back(MakeLine(rng, unsigned(i)));
    std::uniform_real_distribution<double> u(0, 1);
    unsigned serial = unsigned(count);
    for (const std::string& line : t.a) {
        const double r = u(rng) / kEditedShare;
        if (r >= 1)
            t.b.push_back(line);
        else if (r < 1.0 / 3)
            t.b.push_back(MakeLine(rng, serial++));
        else if (r < 2.0 / 3) {
            t.b.push_back(line);
            t.b.push_back(MakeLine(rng, serial++));
        }
    }
    for (int m = 0; m < kMovedBlocks; ++m) {
        const std::size_t length = 20 + rng() % 80;
        const std::size_t from = rng() % (t.b.size() - length);
        std::vector<std::string> block(t.b.begin() + from, t.b.begin() + from + length);
        t.b.erase(t.b.begin() + from, t.b.begin() + from + length);
        t.b.insert(t.b.begin() + rng() % t.b.size(), block.begin(), block.end());
    }
    return t;
}

void WriteText(const std::string& path, const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines) bytes.append(l).append("\r\n");
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A Shift_JIS file as the unattended check reads it.
std::vector<std::string> ReadText(const std::string& path)
{
    tovali::StringList list;
    tovali::LoadTextLines(1, list, path);
    std::vector<std::string> lines;
    lines.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list[i]);
    return lines;
}

tovali::StringList ToList(const std::vector<std::string>& lines)
{
    tovali::StringList list;
    for (const std::string& l : lines) list.Append(l);
    return list;
}

// ---- measuring ----

using benchstats::Spread;
using benchstats::SpreadOf;

double SecondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The main window as the program shows it, its settings file in dir.
std::unique_ptr<TForm1> ShownWindow(const QString& dir)
{
    TForm1::StartOptions options;
    options.ProgramDir = dir;
    auto form = std::make_unique<TForm1>(options);
    form->resize(900, 700);
    form->show();
    return form;
}

// The boxes answer themselves: a benchmark has nobody to press OK.
class SilentDialogs : public tovali::DialogBackend {
public:
    tovali::DialogReply Show(const tovali::DialogRequest&) override { return {}; }
};

Spread EngineAlone(const Texts& t, int runs)
{
    const tovali::StringList a = ToList(t.a);
    const tovali::StringList b = ToList(t.b);
    const tovali::CheckOptions options;
    int steps = 0;
    const tovali::ProgressStep progress = [&steps] { ++steps; };
    return benchstats::Repeat(
        runs, [&] { return SecondsOf([&] { tovali::CompareLines(a, b, options, "TextA", "TextB", progress); }); });
}

// The window shown and both panes filled as a load leaves them; the command
// ends when the panes and the bar have painted.
Spread CompareCommand(const Texts& t, int runs, const QString& programDir, std::size_t& entries)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    QApplication::processEvents();
    form.MemoA->Lines().Assign(t.a);
    form.MemoB->Lines().Assign(t.b);
    form.MemoA->SetModified(false);
    form.MemoB->SetModified(false);
    QApplication::processEvents();
    const Spread seconds = benchstats::Repeat(runs, [&] {
        return SecondsOf([&] {
            form.BtnChkClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        });
    });
    entries = form.DiffsA.size() + form.DiffsB.size();
    return seconds;
}

// The views and the sort on the same panes after a comparison: entering and
// leaving the hide-identical view, and sorting TextA (which clears first).
struct ViewTimes {
    Spread enter;
    Spread leave;
    Spread sort;
};

ViewTimes ViewsAndSort(const Texts& t, int runs, const QString& programDir)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    std::vector<double> enter, leave, sort;
    for (int i = 0; i < runs; ++i) {
        form.MemoA->Lines().Assign(t.a);
        form.MemoB->Lines().Assign(t.b);
        form.MemoA->SetModified(false);
        form.MemoB->SetModified(false);
        form.BtnChkClick(nullptr);
        QApplication::processEvents();
        const auto toggle = [&] {
            form.PopAShowErrClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        };
        enter.push_back(SecondsOf(toggle));
        leave.push_back(SecondsOf(toggle));
        sort.push_back(SecondsOf([&] {
            form.PopSortAClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        }));
    }
    return {SpreadOf(enter), SpreadOf(leave), SpreadOf(sort)};
}

// Wall time of a program run to its end; negative when it failed.
double RunProgram(const QString& program, const QStringList& args, int expectedStatus, bool toNull)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    if (toNull) p.setStandardOutputFile(QProcess::nullDevice());
    const Clock::time_point start = Clock::now();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedStatus)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- one thing at a time: median and worst ----

using benchstatus::StatusKb;

// The processor time of the whole process so far, every thread's.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The sort of TextA alone, its pane filled anew before each run: wall time
// beside processor time, so that a run that waited for the machine's other
// work shows as such.
int SortOnly(const Texts& t, int runs, const QString& programDir)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    std::vector<double> times;
    std::vector<double> processor;
    for (int i = 0; i < runs; ++i) {
        form.MemoA->Lines().Assign(t.a);
        form.MemoA->SetModified(false);
        QApplication::processEvents();
        const double before = ProcessorSeconds();
        times.push_back(SecondsOf([&] {
            form.PopSortAClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        }));
        processor.push_back(ProcessorSeconds() - before);
    }
    const Spread spread = SpreadOf(times);
    const Spread cpu = SpreadOf(processor);
    const double perLine = 1e6 / double(std::max<std::size_t>(1, t.a.size()));
    // 8 s for 10^7 lines on the whole machine, 10 s on two processors.
    const double limit = (tovali::AllowedProcessors() <= 2 ? 10.0 : 8.0) * double(t.a.size()) / 1e7;
    std::printf("%-44s %9.3f s  worst %.3f s  %6.2f us/line (target %.1f s on %zu processors) %s\n",
                "sort TextA (Japanese collation)", spread.median, spread.worst, spread.median * perLine, limit,
                tovali::AllowedProcessors(), spread.median <= limit ? "ok" : "MISSED");
    std::printf("%-44s %9.3f s  worst %.3f s\n", "  its processor time", cpu.median, cpu.worst);
    return 0;
}

// The child of --memory: a window that loads both files and compares them,
// holding nothing of its own. Prints its peak (kB) before the load and at
// the end, and the seconds from the load to the painted result.
int Hold(const std::string& pathA, const std::string& pathB, const QString& programDir)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    QApplication::processEvents();
    const long before = StatusKb("VmHWM:");
    const double seconds = SecondsOf([&] {
        form.LoadEditorFile(1, form.MemoA, QString::fromStdString(pathA), form.LblAFile);
        form.LoadEditorFile(1, form.MemoB, QString::fromStdString(pathB), form.LblBFile);
        form.BtnChkClick(nullptr);
        form.repaint();
        QApplication::processEvents();
    });
    std::printf("%ld %ld %.3f %zu\n", before, StatusKb("VmHWM:"), seconds, form.DiffsA.size() + form.DiffsB.size());
    return 0;
}

int MemoryOnly(const std::string& pathA, const std::string& pathB, int runs, const QString& programDir)
{
    const double texts = double(fs::file_size(pathA) + fs::file_size(pathB)) * 1e-3;  // kB
    std::vector<double> peaks, nets, times;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--hold"), QString::fromStdString(pathA), QString::fromStdString(pathB),
                     QStringLiteral("--dir"), programDir});
        if (!child.waitForFinished(1800000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_window: the holding child failed\n");
            return 1;
        }
        long before = 0, peak = 0;
        double seconds = 0;
        std::size_t entries = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld %lf %zu", &before, &peak, &seconds,
                        &entries) != 4)
            return 1;
        peaks.push_back(double(peak) / texts);
        nets.push_back(double(peak - before) / texts);
        times.push_back(seconds);
    }
    const Spread peak = SpreadOf(peaks), net = SpreadOf(nets), time = SpreadOf(times);
    std::printf("texts %.1f MB; %d child windows, each loading both and comparing\n", texts / 1e3, runs);
    std::printf("%-44s %6.2fx  worst %.2fx\n", "peak / texts, net of the idle window", net.median, net.worst);
    std::printf("%-44s %6.2fx  worst %.2fx  (target 3x) %s\n", "peak / texts, whole process", peak.median, peak.worst,
                peak.median <= 3 ? "ok" : "MISSED");
    std::printf("%-44s %9.3f s  worst %.3f s\n", "load both and compare", time.median, time.worst);
    return 0;
}

struct Options {
    std::size_t lines = 1000000;
    int runs = 3;
    std::string dir;
    bool keep = false;
    std::string pairA;
    std::string pairB;
    bool sortOnly = false;
    bool memoryOnly = false;
    bool hold = false;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--lines" && hasValue)
            o.lines = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--runs" && hasValue)
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--dir" && hasValue)
            o.dir = argv[++i];
        else if (arg == "--keep")
            o.keep = true;
        else if (arg == "--pair" && i + 2 < argc) {
            o.pairA = argv[++i];
            o.pairB = argv[++i];
        } else if (arg == "--sort") {
            o.sortOnly = true;
        } else if (arg == "--memory") {
            o.memoryOnly = true;
        } else if (arg == "--hold" && i + 2 < argc) {
            o.hold = true;
            o.pairA = argv[++i];
            o.pairB = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_window [--lines N] [--runs R] [--dir D] [--keep] [--pair A B]"
                                 " [--sort | --memory]\n");
            std::exit(2);
        }
    }
    return o;
}

// A time against a reference: the ratio is judged on the median, and on the
// worst too where a limit is given for it.
struct Limit {
    double median;
    double worst;
};

void PrintRow(const char* what, const Spread& seconds, const Spread& ratio, const char* referenceName, Limit limit)
{
    const bool met = ratio.median <= limit.median && ratio.worst <= limit.worst;
    std::printf("%-44s %9.3f s  worst %.3f s  %6.2fx %-6s worst %.2fx (limit %.2fx", what, seconds.median,
                seconds.worst, ratio.median, referenceName, ratio.worst, limit.median);
    if (limit.worst < kNoLimit) std::printf(", worst %.2fx", limit.worst);
    std::printf(") %s\n", met ? "ok" : "TOO SLOW");
}

void PrintTimePerLine(const char* what, const Spread& seconds, double perLine)
{
    std::printf("%-44s %9.3f s  worst %.3f s  %6.2f us/line\n", what, seconds.median, seconds.worst,
                seconds.median * perLine);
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

    if (o.hold) return Hold(o.pairA, o.pairB, QString::fromStdString(o.dir));

    QTemporaryDir temp(o.dir.empty() ? QDir::tempPath() + QStringLiteral("/bench_window_XXXXXX")
                                     : QString::fromStdString(o.dir) + QStringLiteral("/bench_window_XXXXXX"));
    temp.setAutoRemove(!o.keep);
    const std::string dir = temp.path().toStdString();
    const bool pair = !o.pairA.empty();
    std::printf("bench_window: %s, median and worst of %d runs, in %s\n",
                pair ? "the given pair" : (std::to_string(o.lines) + " generated lines").c_str(), o.runs, dir.c_str());

    const std::string pathA = pair ? o.pairA : dir + "/a.txt";
    const std::string pathB = pair ? o.pairB : dir + "/b.txt";
    const std::string report = dir + "/report.txt";
    Texts t;
    if (pair) {
        t.a = ReadText(pathA);
        t.b = ReadText(pathB);
    } else {
        t = MakeTexts(o.lines);
        WriteText(pathA, t.a);
        WriteText(pathB, t.b);
    }
    std::printf("texts: A %zu lines, B %zu lines, %.1f MB each\n\n", t.a.size(), t.b.size(),
                double(fs::file_size(pathA)) / 1e6);
    if (o.sortOnly) return SortOnly(t, o.runs, temp.path());
    if (o.memoryOnly) {
        t = Texts();  // the children load the files themselves
        return MemoryOnly(pathA, pathB, o.runs, temp.path());
    }

    const Spread engine = EngineAlone(t, o.runs);
    std::size_t entries = 0;
    const Spread command = CompareCommand(t, o.runs, temp.path(), entries);
    const ViewTimes views = ViewsAndSort(t, o.runs, temp.path());

    // The program in a folder of its own, so its settings file lands there.
    const QString exe = temp.filePath(QStringLiteral("TovaliDiff"));
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/TovaliDiff");
    if (!QFile::copy(built, exe)) {
        std::fprintf(stderr, "bench_window: cannot copy %s; build TovaliDiff first\n", built.toLocal8Bit().data());
        return 1;
    }
    const QStringList checkArgs = {QStringLiteral("texta=") + QString::fromStdString(pathA),
                                   QStringLiteral("textb=") + QString::fromStdString(pathB),
                                   QStringLiteral("ret=") + QString::fromStdString(report)};
    const QStringList diffArgs = {QString::fromStdString(pathA), QString::fromStdString(pathB)};
    std::vector<double> check, diff, ratios;
    for (int i = 0; i < o.runs; ++i) {  // side by side, so both see the same machine state
        std::ofstream(report).put('\n');
        const double c = RunProgram(exe, checkArgs, 0, true);
        const double d = RunProgram(QStringLiteral("diff"), diffArgs, 1, true);
        if (c < 0 || d < 0) {
            std::fprintf(stderr, "bench_window: a run failed (check %.3f, diff %.3f)\n", c, d);
            return 1;
        }
        check.push_back(c);
        diff.push_back(d);
        ratios.push_back(c / d);
    }

    std::printf("%-44s %9.3f s  worst %.3f s\n", "engine alone (CompareLines)", engine.median, engine.worst);
    // The command and the engine run apart, not by turns: the command's
    // median and worst run are set against the engine's median.
    PrintRow("compare command, end to end", command, {command.median / engine.median, command.worst / engine.median},
             "engine", {kCommandVsEngine, kNoLimit});
    // No target of their own: printed so that their cost per line can be
    // followed as the texts grow.
    const double perLine = 1e6 / double(std::max<std::size_t>(1, t.a.size()));
    PrintTimePerLine("hide-identical view entered", views.enter, perLine);
    PrintTimePerLine("hide-identical view left", views.leave, perLine);
    PrintTimePerLine("sort TextA (Japanese collation)", views.sort, perLine);
    const Spread diffSeconds = SpreadOf(diff);
    std::printf("%-44s %9.3f s  worst %.3f s\n", "GNU diff A B >/dev/null", diffSeconds.median, diffSeconds.worst);
    PrintRow("unattended check (TovaliDiff process)", SpreadOf(check), SpreadOf(ratios), "diff",
             {kCheckVsDiffMedian, kCheckVsDiffWorst});
    std::printf("\n%zu difference entries; report %.1f kB\n", entries, double(fs::file_size(report)) / 1e3);
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}
