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
// keeps. Each figure is the best of R runs. Runs on the offscreen platform.
//
//   bench_window --sort [--lines N | --pair A B] [--runs R]
//   bench_window --memory [--lines N | --pair A B] [--runs R]
//
// measure one thing each, on its own, with the median and the worst of R
// runs: the sort of a pane (filled anew before each run), and the peak
// memory of a window that loads the two files into its panes and compares
// them, in a fresh child process that holds nothing else (--hold A B, which
// prints its peak before the load and at the end).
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

#include "benchstatus.h"
#include "engine/diffengine.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "textcodes/loadtextlines.h"
#include "window/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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

double Best(int runs, const std::function<double()>& once)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, once());
    return best;
}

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

double EngineAlone(const Texts& t, int runs)
{
    const tovali::StringList a = ToList(t.a);
    const tovali::StringList b = ToList(t.b);
    const tovali::CheckOptions options;
    int steps = 0;
    const tovali::ProgressStep progress = [&steps] { ++steps; };
    return Best(runs,
                [&] { return SecondsOf([&] { tovali::CompareLines(a, b, options, "TextA", "TextB", progress); }); });
}

// The window shown and both panes filled as a load leaves them; the command
// ends when the panes and the bar have painted.
double CompareCommand(const Texts& t, int runs, const QString& programDir, std::size_t& entries)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    QApplication::processEvents();
    form.MemoA->Lines().Assign(t.a);
    form.MemoB->Lines().Assign(t.b);
    form.MemoA->SetModified(false);
    form.MemoB->SetModified(false);
    QApplication::processEvents();
    const double best = Best(runs, [&] {
        return SecondsOf([&] {
            form.BtnChkClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        });
    });
    entries = form.DiffsA.size() + form.DiffsB.size();
    return best;
}

// The views and the sort on the same panes after a comparison: entering and
// leaving the hide-identical view, and sorting TextA (which clears first).
struct ViewTimes {
    double enter = 1e30;
    double leave = 1e30;
    double sort = 1e30;
};

ViewTimes ViewsAndSort(const Texts& t, int runs, const QString& programDir)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    ViewTimes times;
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
        times.enter = std::min(times.enter, SecondsOf(toggle));
        times.leave = std::min(times.leave, SecondsOf(toggle));
        times.sort = std::min(times.sort, SecondsOf([&] {
                                  form.PopSortAClick(nullptr);
                                  form.repaint();
                                  QApplication::processEvents();
                              }));
    }
    return times;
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

struct Spread {
    double median = 0;
    double worst = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.back()};
}

using benchstatus::StatusKb;

// The sort of TextA alone, its pane filled anew before each run.
int SortOnly(const Texts& t, int runs, const QString& programDir)
{
    const std::unique_ptr<TForm1> shown = ShownWindow(programDir);
    TForm1& form = *shown;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        form.MemoA->Lines().Assign(t.a);
        form.MemoA->SetModified(false);
        QApplication::processEvents();
        times.push_back(SecondsOf([&] {
            form.PopSortAClick(nullptr);
            form.repaint();
            QApplication::processEvents();
        }));
    }
    const Spread spread = SpreadOf(times);
    const double perLine = 1e6 / double(std::max<std::size_t>(1, t.a.size()));
    const double limit = 8.0 * double(t.a.size()) / 1e7;  // 8 s for 10^7 lines
    std::printf("%-44s %9.3f s  worst %.3f s  %6.2f us/line (target %.1f s) %s\n", "sort TextA (Japanese collation)",
                spread.median, spread.worst, spread.median * perLine, limit, spread.median <= limit ? "ok" : "MISSED");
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

void PrintRow(const char* what, double seconds, double reference, const char* referenceName, double limit)
{
    const double ratio = seconds / reference;
    std::printf("%-44s %9.3f s  %6.2fx %-10s (limit %.1fx) %s\n", what, seconds, ratio, referenceName, limit,
                ratio <= limit ? "ok" : "TOO SLOW");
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
    std::printf("bench_window: %s, best of %d runs, in %s\n",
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

    const double engine = EngineAlone(t, o.runs);
    std::size_t entries = 0;
    const double command = CompareCommand(t, o.runs, temp.path(), entries);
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
    double check = 1e30;
    double diff = 1e30;
    for (int i = 0; i < o.runs; ++i) {  // side by side, so both see the same machine state
        std::ofstream(report).put('\n');
        const double c = RunProgram(exe, checkArgs, 0, true);
        const double d = RunProgram(QStringLiteral("diff"), diffArgs, 1, true);
        if (c < 0 || d < 0) {
            std::fprintf(stderr, "bench_window: a run failed (check %.3f, diff %.3f)\n", c, d);
            return 1;
        }
        check = std::min(check, c);
        diff = std::min(diff, d);
    }

    std::printf("%-44s %9.3f s\n", "engine alone (CompareLines)", engine);
    PrintRow("compare command, end to end", command, engine, "engine", 1.3);
    // No target of their own: printed so that their cost per line can be
    // followed as the texts grow.
    const double perLine = 1e6 / double(std::max<std::size_t>(1, t.a.size()));
    std::printf("%-44s %9.3f s  %6.2f us/line\n", "hide-identical view entered", views.enter, views.enter * perLine);
    std::printf("%-44s %9.3f s  %6.2f us/line\n", "hide-identical view left", views.leave, views.leave * perLine);
    std::printf("%-44s %9.3f s  %6.2f us/line\n", "sort TextA (Japanese collation)", views.sort, views.sort * perLine);
    std::printf("%-44s %9.3f s\n", "GNU diff A B >/dev/null", diff);
    PrintRow("unattended check (TovaliDiff process)", check, diff, "diff", 0.4);
    std::printf("\n%zu difference entries; report %.1f kB\n", entries, double(fs::file_size(report)) / 1e3);
    tovali::Dialogs::SetBackend(nullptr);
    return 0;
}
