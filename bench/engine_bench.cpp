// Benchmark of the comparison by path against GNU diff on generated texts.
//
//   bench_engine [--dir D] [--sizes 10000,100000,...] [--diff-limit SECONDS] [--repeat N] [--keep]
//
// For each size it writes a text A and three texts B (A edited by 1% changed,
// inserted and deleted lines and a few moved blocks; A reversed; A shuffled
// in blocks of 100 lines), then for each pair runs CompareFiles in a fresh
// child process (its time inside the process and the process's peak memory),
// CompareLines alone on the texts loaded in another child (its share of the
// time), and `diff A B >/dev/null` under `timeout`, by turns (ours, diff,
// ours, diff), so that the machine's other work weighs on both alike; then
// the same for the Japanese pairs (A and A edited) in Shift_JIS, EUC-JP and
// UTF-8. It prints medians, and the worst pair beside them. Times are taken both as
// wall time and as processor time (user and system): on a shared machine the
// wall time grows with the other work, the processor time much less. At the
// end it checks the targets and names every one that is missed.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "benchstats.h"
#include "benchstatus.h"
#include "benchtexts.h"
#include "engine/diffengine.h"
#include "textcodes/loadtextlines.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// A time on both clocks.
struct Times {
    double wall = 0;
    double cpu = 0;
};

using benchstats::Median;
using benchstats::Worst;

// The times of several runs; the median on each clock stands for them.
struct Sample {
    std::vector<Times> runs;

    Times MedianTimes() const
    {
        std::vector<double> wall, cpu;
        for (const Times& t : runs) {
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        return {Median(wall), Median(cpu)};
    }
};

Times Measure(const auto& work)
{
    const Clock::time_point start = Clock::now();
    const double cpu = ProcessorSeconds();
    work();
    return {Seconds(start), ProcessorSeconds() - cpu};
}

// The texts are those of benchtexts.h.
using namespace benchtexts;

// ---- the measurements ----

// The peak memory of this process since it started its program, in kB. The
// peak that wait4 reports is no use here: a child started by posix_spawn
// shares this program's memory until it starts its own, and that peak counts
// in. Zero when the system does not tell.
long OwnPeakKb() { return benchstatus::StatusKb("VmHWM:"); }

// In a child: "files" runs CompareFiles twice, the first time in the fresh
// process, the second with the memory the first left to the heap, and
// prints "coldWall coldCpu warmWall warmCpu entriesA entriesB peakKb"; "lines"
// times CompareLines alone on the two texts loaded beforehand ("wall cpu");
// "idle" does nothing but print its peak memory (the baseline).
int RunChild(const std::string& mode, const char* pathA, const char* pathB)
{
    const int codeType = tovali::kCodeSjis;
    const tovali::CheckOptions options;
    tovali::CompareResult result;
    std::string& msg = result.Msg;
    if (mode == "files") {
        // The comparison by path: both files loaded, then compared.
        const auto compareFiles = [&] {
            tovali::StringList a;
            tovali::StringList b;
            msg = tovali::LoadFilePair(codeType, pathA, pathB, a, b);
            if (msg.empty()) result = tovali::CompareLines(a, b, options, pathA, pathB);
        };
        Times times[2];
        for (Times& t : times) t = Measure(compareFiles);
        std::printf("%.6f %.6f %.6f %.6f %zu %zu %ld\n", times[0].wall, times[0].cpu, times[1].wall, times[1].cpu,
                    result.DiffsA.size(), result.DiffsB.size(), OwnPeakKb());
    } else if (mode == "lines") {
        tovali::StringList a;
        tovali::StringList b;
        tovali::LoadTextLines(codeType, a, pathA);
        tovali::LoadTextLines(codeType, b, pathB);
        const Times t = Measure([&] { result = tovali::CompareLines(a, b, options, pathA, pathB); });
        std::printf("%.6f %.6f\n", t.wall, t.cpu);
    } else {
        std::printf("%ld\n", OwnPeakKb());
    }
    return msg.empty() ? 0 : 1;
}

struct Run {
    bool ok = false;
    Times time;  // of the whole process and the children it waited for
    std::string out;
};

Run Spawn(std::vector<std::string> args)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }
    char buffer[4096];
    ssize_t n;
    // diff's output is read and dropped like >/dev/null would.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        if (run.out.size() < 256) run.out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.time = {Seconds(start), Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
    // diff exits 1 when the files differ; timeout gives 124.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return run;
}

struct Ours {
    bool ok = true;
    Sample cold;
    Sample warm;
    Sample compare;
    std::vector<double> peaksKb;  // one a run
    std::size_t entries = 0;

    double PeakKb() const { return Median(peaksKb); }
    double WorstPeakKb() const { return Worst(peaksKb); }
};

// One run of ours: CompareFiles in a fresh child, CompareLines in another.
void RunOurs(const std::string& self, const std::string& a, const std::string& b, Ours& ours)
{
    const Run files = Spawn({self, "--child", "files", a, b});
    const Run lines = Spawn({self, "--child", "lines", a, b});
    Times cold, warm, compare;
    std::size_t entriesA = 0, entriesB = 0;
    long peakKb = 0;
    ours.ok = ours.ok && files.ok && lines.ok &&
              std::sscanf(files.out.c_str(), "%lf %lf %lf %lf %zu %zu %ld", &cold.wall, &cold.cpu, &warm.wall,
                          &warm.cpu, &entriesA, &entriesB, &peakKb) == 7 &&
              std::sscanf(lines.out.c_str(), "%lf %lf", &compare.wall, &compare.cpu) == 2;
    ours.cold.runs.push_back(cold);
    ours.warm.runs.push_back(warm);
    ours.compare.runs.push_back(compare);
    ours.peaksKb.push_back(static_cast<double>(peakKb));
    ours.entries = entriesA + entriesB;
}

// diff's times, or none when it ran into the limit (it is then not run again).
struct DiffRuns {
    std::optional<Sample> sample = Sample{};
    bool overLimit = false;
};

void RunDiff(const std::string& a, const std::string& b, double limit, DiffRuns& diff)
{
    if (diff.overLimit) return;
    const Run run = Spawn({"timeout", std::to_string(limit), "diff", a, b});
    if (!run.ok) {
        diff.overLimit = true;
        diff.sample.reset();
        return;
    }
    diff.sample->runs.push_back(run.time);
}

std::vector<std::size_t> ParseSizes(const char* text)
{
    std::vector<std::size_t> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(std::strtoull(p, const_cast<char**>(&p), 10));
        if (*p == ',') ++p;
    }
    return sizes;
}

struct Options {
    std::string dir = "/tmp/tovali_bench_engine";
    std::vector<std::size_t> sizes = {10000, 100000, 1000000, 10000000};
    double diffLimit = 60;
    int repeats = 5;  // pairs; medians of fewer say little on a shared machine
    bool keep = false;
};

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--keep") {
            o.keep = true;
            continue;
        }
        if (arg == "--dir")
            o.dir = value;
        else if (arg == "--sizes")
            o.sizes = ParseSizes(value);
        else if (arg == "--diff-limit")
            o.diffLimit = std::atof(value);
        else if (arg == "--repeat")
            o.repeats = std::max(1, std::atoi(value));
        ++i;
    }
    return o;
}

// One row of the table, kept for the check of the targets.
struct Row {
    std::size_t lines = 0;
    std::string name;
    Ours ours;
    std::optional<Sample> diff;
    double fileBytes = 0;

    // Ours (cold) over diff, pair by pair: the median and the worst pair.
    Times Ratio(bool worst) const
    {
        std::vector<double> wall, cpu;
        for (std::size_t i = 0; diff && i < diff->runs.size() && i < ours.cold.runs.size(); ++i) {
            wall.push_back(ours.cold.runs[i].wall / diff->runs[i].wall);
            cpu.push_back(ours.cold.runs[i].cpu / diff->runs[i].cpu);
        }
        if (wall.empty()) return {};
        if (worst) return {Worst(wall), Worst(cpu)};
        return {Median(wall), Median(cpu)};
    }
};

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void PrintHeader(int repeats, long baselineKb)
{
    std::printf("medians of %d paired runs (more for small texts); times in seconds, wall / processor\n"
                "(user + system); ours: CompareFiles in a fresh process; diff: `diff A B`, \"-\" not run, \">N\"\n"
                "over the limit; ratio: ours / diff on each clock, the median of the pairs, the worst pair\n"
                "below it; ns/line: ours on the processor clock; peak: the process's\n"
                "peak memory, \"x files\" that over the size of both files (net: above the %ld kB of an idle\n"
                "process); compare: CompareLines alone, its share of ours on the processor clock\n",
                repeats, baselineKb);
    std::printf("%9s %-9s %15s %15s %11s %7s %8s %7s %6s %8s %9s\n", "lines", "case", "ours s", "diff s", "ratio",
                "ns/line", "peak MB", "x files", "net", "compare", "entries");
}

void PrintRow(const Row& row, bool diffRun, double limit, long baselineKb)
{
    const Ours& ours = row.ours;
    const Times cold = ours.cold.MedianTimes();
    std::string diffText = diffRun ? ">" + Format("%.0f", limit) : "-";
    std::string ratio = "-";
    std::string worstRatio;
    if (row.diff) {
        const Times diff = row.diff->MedianTimes();
        diffText = Format("%.3f", diff.wall) + " / " + Format("%.3f", diff.cpu);
        const Times median = row.Ratio(false);
        const Times worst = row.Ratio(true);
        ratio = Format("%.2f", median.wall) + " / " + Format("%.2f", median.cpu);
        worstRatio = Format("%.2f", worst.wall) + " / " + Format("%.2f", worst.cpu);
    }
    const std::string oursText = Format("%.3f", cold.wall) + " / " + Format("%.3f", cold.cpu);
    std::printf("%9zu %-9s %15s %15s %11s %7.0f %8.0f %7.2f %6.2f %7.0f%% %9zu%s\n", row.lines, row.name.c_str(),
                oursText.c_str(), diffText.c_str(), ratio.c_str(), cold.cpu * 1e9 / static_cast<double>(row.lines),
                ours.PeakKb() / 1024.0, ours.PeakKb() * 1024.0 / row.fileBytes,
                (ours.PeakKb() - baselineKb) * 1024.0 / row.fileBytes, 100 * ours.compare.MedianTimes().cpu / cold.cpu,
                ours.entries, ours.ok ? "" : "  (a comparison failed)");
    if (!worstRatio.empty()) std::printf("%9s %-9s %15s %15s %11s  worst pair\n", "", "", "", "", worstRatio.c_str());
    std::fflush(stdout);
}

// The targets: against diff at a million lines, flat cost per line, memory,
// and the reordered pairs against the ordinary one. Each line says met or
// missed; a target whose sizes were not run is left out.
constexpr std::size_t kTargetLines = 1000000;
constexpr double kDiffRatio = 0.4;
constexpr double kWorstDiffRatio = 0.5;
constexpr double kFlatness = 1.5;
constexpr double kMemoryFactor = 3.0;
constexpr double kReorderedFactor = 2.0;
// Below this size the memory of the process itself outweighs the texts'.
constexpr std::size_t kMemoryFrom = 100000;

void Verdict(const char* what, bool met, const std::string& numbers)
{
    std::printf("  %-6s %s: %s\n", met ? "met" : "MISSED", what, numbers.c_str());
}

void CheckTargets(const std::vector<Row>& rows, long baselineKb)
{
    std::printf("targets:\n");
    const Row* ordinary = nullptr;
    // Over the sizes, each size's median: the spread of the cost per line.
    double lowest = 1e30, highest = 0;
    for (const Row& r : rows) {
        if (r.name != "ordinary") continue;
        const double perLine = r.ours.cold.MedianTimes().cpu / static_cast<double>(r.lines);
        lowest = std::min(lowest, perLine);
        highest = std::max(highest, perLine);
        if (r.lines == kTargetLines) ordinary = &r;
    }
    if (ordinary && ordinary->diff) {
        const Times median = ordinary->Ratio(false);
        const Times worst = ordinary->Ratio(true);
        Verdict("CompareFiles at most 0.4x diff at 10^6 lines (median), the worst pair 0.5x",
                std::max(median.wall, median.cpu) <= kDiffRatio && std::max(worst.wall, worst.cpu) <= kWorstDiffRatio,
                Format("%.2f", median.wall) + " wall, " + Format("%.2f", median.cpu) + " processor; worst pair " +
                    Format("%.2f", worst.wall) + " wall, " + Format("%.2f", worst.cpu) + " processor");
    }
    if (highest > 0)
        Verdict("cost per line flat within 1.5x (ordinary pairs)", highest <= kFlatness * lowest,
                Format("%.0f", lowest * 1e9) + " to " + Format("%.0f", highest * 1e9) + " ns per line");
    // Every row must hold it: the largest of the rows' medians is judged,
    // the worst single run named beside it.
    double worstMemory = 0;
    double worstMemoryRun = 0;
    double worstSmall = 0;
    for (const Row& r : rows) {
        const auto net = [&](double kb) { return (kb - baselineKb) * 1024.0 / r.fileBytes; };
        if (r.lines < kMemoryFrom) {
            worstSmall = std::max(worstSmall, net(r.ours.PeakKb()));
            continue;
        }
        worstMemory = std::max(worstMemory, net(r.ours.PeakKb()));
        worstMemoryRun = std::max(worstMemoryRun, net(r.ours.WorstPeakKb()));
    }
    if (worstMemory > 0)
        Verdict("peak memory at most 3x both files (from 10^5 lines, net, median)", worstMemory <= kMemoryFactor,
                "at worst " + Format("%.2f", worstMemory) + "x, the worst run " + Format("%.2f", worstMemoryRun) + "x");
    if (worstSmall > 0)
        std::printf("  (below 10^5 lines memory is not judged: at worst %.2fx net, mostly the process's own)\n",
                    worstSmall);
    if (ordinary) {
        for (const Row& r : rows) {
            if (r.lines != kTargetLines || &r == ordinary) continue;
            const double factor = r.ours.cold.MedianTimes().cpu / ordinary->ours.cold.MedianTimes().cpu;
            Verdict((r.name + " at most 2x the ordinary pair at 10^6 lines").c_str(), factor <= kReorderedFactor,
                    Format("%.2f", factor) + "x on the processor clock");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv[2], argv[3], argv[4]);
    const Options o = ParseOptions(argc, argv);
    std::filesystem::create_directories(o.dir);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const long baselineKb = std::atol(Spawn({self, "--child", "idle", "-", "-"}).out.c_str());
    PrintHeader(o.repeats, baselineKb);
    std::vector<Row> rows;
    for (const std::size_t lines : o.sizes) {
        std::string pathA;
        const std::vector<Case> cases = MakeTexts(o.dir, lines, pathA);
        // Small texts are measured more often: a run costs little, and the
        // machine's other work weighs more on a short one.
        const int repeats = lines < kTargetLines ? 3 * o.repeats : o.repeats;
        for (const Case& c : cases) {
            Row row;
            row.lines = lines;
            row.name = c.name;
            row.fileBytes =
                static_cast<double>(std::filesystem::file_size(pathA) + std::filesystem::file_size(c.pathB));
            // diff is quadratic on reordered texts; above this size it is not run.
            const bool diffRun = std::strcmp(c.name, "ordinary") == 0 || lines <= 100000;
            DiffRuns diff;
            for (int r = 0; r < repeats; ++r) {
                RunOurs(self, pathA, c.pathB, row.ours);
                if (diffRun) RunDiff(pathA, c.pathB, o.diffLimit, diff);
            }
            if (diffRun) row.diff = diff.sample;
            PrintRow(row, diffRun, o.diffLimit, baselineKb);
            rows.push_back(row);
            if (!o.keep) std::filesystem::remove(c.pathB);
        }
        if (!o.keep) std::filesystem::remove(pathA);
        // The Japanese pairs, A and A edited, in each code.
        for (const JapanesePair& p : MakeJapaneseTexts(o.dir, lines)) {
            Row row;
            row.lines = lines;
            row.name = std::string("ja_") + p.code;
            row.fileBytes =
                static_cast<double>(std::filesystem::file_size(p.pathA) + std::filesystem::file_size(p.pathB));
            DiffRuns diff;
            for (int r = 0; r < repeats; ++r) {
                RunOurs(self, p.pathA, p.pathB, row.ours);
                RunDiff(p.pathA, p.pathB, o.diffLimit, diff);
            }
            row.diff = diff.sample;
            PrintRow(row, true, o.diffLimit, baselineKb);
            rows.push_back(row);
            if (!o.keep) {
                std::filesystem::remove(p.pathA);
                std::filesystem::remove(p.pathB);
            }
        }
    }
    CheckTargets(rows, baselineKb);
    return 0;
}
