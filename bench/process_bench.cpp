// Benchmark of the unattended check as a whole process, against GNU diff.
//
//   bench_process --exe TOVALIDIFF [--dir D] [--sizes 100000,1000000,10000000]
//                 [--pairs 5] [--cold SECONDS] [--keep]
//
// Every run is a fresh process, start-up and report included: what a calling
// program waits for. For the ordinary pair of each size (benchtexts.h) the
// check and `diff A B` run by turns, A B A B, --pairs times warm and --pairs
// times cold (each run after --cold idle seconds, when the machine has handed
// its free huge pages back and fresh memory costs most). The reordered pairs
// run cold and are set against the ordinary pair's cold check. The Japanese
// pairs (kanji and kana, the same edits) in Shift_JIS, EUC-JP and UTF-8 run
// warm by turns with diff, and give the peak memory per code.
//
// Printed: medians and the worst pair, never the best run; wall, user and
// system time side by side; peak memory (the median of the child's own
// high-water marks, mapped inputs included) against the two inputs; processor
// time per line. Each target is judged on the median, the worst beside it,
// and one that is not met is named with MISSED. The machine is shared:
// the figures move with whatever else runs.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchstats.h"
#include "benchtexts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Targets. Each is judged on the median of the runs, with the worst beside
// it; the check against diff has a limit of its own for the worst pair.
// At 10^6 lines and more, the ordinary pair and the Japanese Shift_JIS pair:
// the text the check holds in memory as it is, nothing converted.
constexpr double kCheckVsDiffMedian = 0.35;
constexpr double kCheckVsDiffWorst = 0.45;
// The Japanese pairs in the codes that are converted on loading.
constexpr double kConvertedVsDiffMedian = 0.4;
constexpr double kConvertedVsDiffWorst = 0.5;
constexpr double kPeakVsInputsSjis = 1.5;
constexpr double kPeakVsInputsConverted = 2.0;
constexpr double kReorderedVsOrdinary = 2.0;
constexpr double kFlatCostPerLine = 1.5;
constexpr std::size_t kFlatFrom = 100000;  // the sizes over which the cost per line is flat
constexpr std::size_t kFlatTo = 10000000;
// Start-up: a calling program that checks many small files pays it each time.
constexpr double kSmallCheckVsDiff = 2.0;  // two 10-line files
constexpr double kSmallCheckPeakMb = 8.0;
constexpr double kMidCheckVsDiff = 1.5;  // two 10^4-line files

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

struct Run {
    bool ok = false;
    double wall = 0;
    double user = 0;
    double sys = 0;
    long peakKb = 0;
    double Cpu() const { return user + sys; }
};

// Runs a program with its output dropped and waits for it. The peak memory
// is the child's own: fork() gives it a copy of this small process, and what
// exec() starts is measured from there.
Run Spawn(const std::vector<std::string>& args, int okStatusUpTo)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);  // a child must not print this process's pending output
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    Run run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.user = Seconds(usage.ru_utime);
    run.sys = Seconds(usage.ru_stime);
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= okStatusUpTo;
    return run;
}

using benchstats::Median;
using benchstats::Spread;
using benchstats::Worst;

double FileMb(const std::string& path) { return static_cast<double>(fs::file_size(path)) / 1e6; }

// ---- the programs ----

struct Options {
    std::string exe;
    std::string dir = "/tmp/tovali_bench_process";
    std::vector<std::size_t> sizes = {100000, 1000000};
    int pairs = 5;
    int coldSeconds = 3;
    bool keep = false;
};

// The check runs from a folder of its own, so that its settings file (read
// detect-the-code, written at the end) is the benchmark's and not the
// developer's.
class Checker {
public:
    Checker(const std::string& exe, const std::string& dir) : home_(dir + "/program")
    {
        fs::create_directories(home_);
        exe_ = home_ + "/TovaliDiff";
        fs::copy_file(exe, exe_, fs::copy_options::overwrite_existing);
        std::ofstream(home_ + "/TovaliDiff.INI") << "[Editor]\r\nCodeType=0\r\n";
        report_ = dir + "/report.txt";
    }

    Run Check(const std::string& a, const std::string& b) const
    {
        std::ofstream(report_).flush();  // the report must exist before the check
        return Spawn({exe_, "texta=" + a, "textb=" + b, "ret=" + report_}, 0);
    }

private:
    std::string home_;
    std::string exe_;
    std::string report_;
};

Run Diff(const std::string& a, const std::string& b) { return Spawn({"/usr/bin/diff", a, b}, 1); }

void Idle(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

// The texts are made in a child, so that this process stays small: a child's
// peak memory counts what it had from this process at fork().
void MakeAllTexts(const std::string& dir, std::size_t lines, bool reuse)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::string pathA;
        benchtexts::MakeTexts(dir, lines, pathA, reuse);
        benchtexts::MakeJapaneseTexts(dir, lines, reuse);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// ---- the report ----

// A target, the figure measured for it and whether it was met.
struct Target {
    std::string what;
    std::string figure;
    bool met;
};

// Prints the targets; the number missed.
int PrintTargets(const std::vector<Target>& targets)
{
    int missed = 0;
    for (const Target& t : targets) {
        std::printf("  %10s  %-6s  %s\n", t.figure.c_str(), t.met ? "met" : "MISSED", t.what.c_str());
        missed += t.met ? 0 : 1;
    }
    return missed;
}

std::string Fixed(double v, const char* suffix = "")
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f%s", v, suffix);
    return buffer;
}

struct Series {
    std::vector<Run> check;
    std::vector<Run> diff;
    std::vector<double> Ratios() const
    {
        std::vector<double> r;
        for (std::size_t i = 0; i < check.size() && i < diff.size(); ++i) r.push_back(check[i].wall / diff[i].wall);
        return r;
    }
    static double MedianOf(const std::vector<Run>& runs, double Run::*field)
    {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.*field);
        return Median(v);
    }
    static double MedianCpu(const std::vector<Run>& runs)
    {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.Cpu());
        return Median(v);
    }
    static Spread PeakMb(const std::vector<Run>& runs)
    {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(static_cast<double>(r.peakKb) / 1e3);
        return benchstats::SpreadOf(v);
    }
};

void PrintRow(std::size_t lines, const char* name, const char* mode, const std::vector<Run>& runs, double inputsMb,
              const std::vector<double>& ratios)
{
    const double peakMb = Series::PeakMb(runs).median;
    std::printf("%9zu %-9s %-5s %7.3f %7.3f %7.3f %8.0f %7.2f", lines, name, mode, Series::MedianOf(runs, &Run::wall),
                Series::MedianOf(runs, &Run::user), Series::MedianOf(runs, &Run::sys), peakMb, peakMb / inputsMb);
    if (!ratios.empty()) std::printf(" %7.2f %7.2f", Median(ratios), Worst(ratios));
    std::printf("\n");
}

// The check against diff pair by pair: the median against one limit, the
// worst pair against another.
void AddVsDiff(std::vector<Target>& targets, const std::string& what, const std::vector<double>& ratios,
               double medianLimit, double worstLimit)
{
    targets.push_back({"check/diff median, " + what + ", at most " + Fixed(medianLimit), Fixed(Median(ratios)),
                       Median(ratios) <= medianLimit});
    targets.push_back({"check/diff worst pair, " + what + ", at most " + Fixed(worstLimit), Fixed(Worst(ratios)),
                       Worst(ratios) <= worstLimit});
}

// A peak judged on its median, the worst run named.
void AddPeak(std::vector<Target>& targets, const std::string& what, const Spread& peak, double limit, const char* unit)
{
    targets.push_back({what + ", at most " + Fixed(limit, unit) + " (worst " + Fixed(peak.worst, unit) + ")",
                       Fixed(peak.median, unit), peak.median <= limit});
}

Spread Scaled(const Spread& s, double factor) { return {s.median * factor, s.worst * factor}; }

bool AllOk(const std::vector<Run>& runs)
{
    return std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.ok; });
}

Options ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--keep") {
            o.keep = true;
            continue;
        }
        if (arg == "--exe")
            o.exe = value;
        else if (arg == "--dir")
            o.dir = value;
        else if (arg == "--pairs")
            o.pairs = std::max(1, std::atoi(value.c_str()));
        else if (arg == "--cold")
            o.coldSeconds = std::max(0, std::atoi(value.c_str()));
        else if (arg == "--sizes") {
            o.sizes.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');) o.sizes.push_back(std::stoul(item));
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            std::exit(2);
        }
        ++i;
    }
    if (o.exe.empty()) {
        std::fprintf(stderr,
                     "usage: bench_process --exe TOVALIDIFF [--dir D] [--sizes N,N] [--pairs P] [--cold S] [--keep]\n");
        std::exit(2);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = ParseOptions(argc, argv);
    fs::create_directories(o.dir);
    const Checker checker(o.exe, o.dir);

    std::printf("%9s %-9s %-5s %7s %7s %7s %8s %7s %7s %7s\n", "lines", "pair", "mode", "wall", "user", "sys", "peakMB",
                "xinput", "vsdiff", "worst");
    struct SizeResult {
        std::size_t lines;
        double cpuPerLine;
    };
    std::vector<SizeResult> perLine;
    std::vector<Target> targets;
    for (const std::size_t lines : o.sizes) {
        MakeAllTexts(o.dir, lines, o.keep);
        std::string pathA;
        const std::vector<benchtexts::Case> cases = benchtexts::MakeTexts(o.dir, lines, pathA, true);
        const std::string& ordinary = cases[0].pathB;
        const double inputsMb = FileMb(pathA) + FileMb(ordinary);

        Series warm;
        Series cold;
        for (int round = 0; round < o.pairs; ++round) {
            warm.diff.push_back(Diff(pathA, ordinary));
            warm.check.push_back(checker.Check(pathA, ordinary));
        }
        for (int round = 0; round < o.pairs; ++round) {
            Idle(o.coldSeconds);
            cold.diff.push_back(Diff(pathA, ordinary));
            Idle(o.coldSeconds);
            cold.check.push_back(checker.Check(pathA, ordinary));
        }
        if (!AllOk(warm.check) || !AllOk(cold.check) || !AllOk(warm.diff)) {
            std::fprintf(stderr, "a run failed at %zu lines\n", lines);
            return 1;
        }
        PrintRow(lines, "ordinary", "warm", warm.check, inputsMb, warm.Ratios());
        PrintRow(lines, "diff", "warm", warm.diff, inputsMb, {});
        PrintRow(lines, "ordinary", "cold", cold.check, inputsMb, cold.Ratios());
        PrintRow(lines, "diff", "cold", cold.diff, inputsMb, {});
        perLine.push_back({lines, Series::MedianCpu(cold.check) / static_cast<double>(lines)});

        const std::string at = " at " + std::to_string(lines) + " lines";
        if (lines >= 1000000) {
            for (const auto* s : {&warm, &cold})
                AddVsDiff(targets, std::string(s == &warm ? "warm" : "cold") + at, s->Ratios(), kCheckVsDiffMedian,
                          kCheckVsDiffWorst);
            AddPeak(targets, "peak memory / inputs, generated pair" + at,
                    Scaled(Series::PeakMb(warm.check), 1 / inputsMb), kPeakVsInputsSjis, "x");
        }

        if (lines <= 10 || lines == 10000) {
            const double limit = lines <= 10 ? kSmallCheckVsDiff : kMidCheckVsDiff;
            for (const auto* s : {&warm, &cold}) {
                const std::vector<double> r = s->Ratios();
                const std::string mode = s == &warm ? "warm" : "cold";
                targets.push_back({"check/diff median, " + mode + at + ", at most " + Fixed(limit) + " (worst " +
                                       Fixed(Worst(r)) + ")",
                                   Fixed(Median(r)), Median(r) <= limit});
            }
            if (lines <= 10) AddPeak(targets, "peak memory" + at, Series::PeakMb(warm.check), kSmallCheckPeakMb, " MB");
        }

        const double ordinaryCold = Series::MedianOf(cold.check, &Run::wall);
        for (std::size_t c = 1; c < cases.size(); ++c) {
            std::vector<Run> runs;
            for (int round = 0; round < std::max(1, o.pairs / 2); ++round) {
                Idle(o.coldSeconds);
                runs.push_back(checker.Check(pathA, cases[c].pathB));
            }
            PrintRow(lines, cases[c].name, "cold", runs, FileMb(pathA) + FileMb(cases[c].pathB), {});
            const double factor = Series::MedianOf(runs, &Run::wall) / ordinaryCold;
            if (lines >= 1000000)
                targets.push_back({std::string(cases[c].name) + " against ordinary, cold" + at + ", at most 2x",
                                   Fixed(factor, "x"), factor <= kReorderedVsOrdinary});
        }

        // The Japanese pairs (benchtexts.h) by turns with diff, warm.
        for (const benchtexts::JapanesePair& p : benchtexts::MakeJapaneseTexts(o.dir, lines, true)) {
            Series japanese;
            for (int round = 0; round < o.pairs; ++round) {
                japanese.diff.push_back(Diff(p.pathA, p.pathB));
                japanese.check.push_back(checker.Check(p.pathA, p.pathB));
            }
            if (!AllOk(japanese.check) || !AllOk(japanese.diff)) {
                std::fprintf(stderr, "a run failed on the Japanese pair %s at %zu lines\n", p.code, lines);
                return 1;
            }
            const double mb = FileMb(p.pathA) + FileMb(p.pathB);
            const std::string name = std::string("ja_") + p.code;
            PrintRow(lines, name.c_str(), "warm", japanese.check, mb, japanese.Ratios());
            PrintRow(lines, "diff", "warm", japanese.diff, mb, {});
            const bool sjis = std::string(p.code) == "sjis";
            if (lines >= 1000000) {
                // Shift_JIS is not converted: it is held to the ordinary
                // pair's limits, stricter than the converted codes'.
                const std::string what =
                    "Japanese " + std::string(p.code) + at + (sjis ? " (as the ordinary pair)" : "");
                AddVsDiff(targets, what, japanese.Ratios(), sjis ? kCheckVsDiffMedian : kConvertedVsDiffMedian,
                          sjis ? kCheckVsDiffWorst : kConvertedVsDiffWorst);
                AddPeak(targets, "peak memory / inputs, Japanese " + std::string(p.code) + at,
                        Scaled(Series::PeakMb(japanese.check), 1 / mb),
                        sjis ? kPeakVsInputsSjis : kPeakVsInputsConverted, "x");
            }
            if (!o.keep) {
                fs::remove(p.pathA);
                fs::remove(p.pathB);
            }
        }
        if (!o.keep) {
            fs::remove(pathA);
            for (const benchtexts::Case& c : cases) fs::remove(c.pathB);
        }
    }

    std::printf("\nprocessor time per line (cold ordinary check, median):\n");
    // Over the sizes, not the runs: the spread of each size's median. Smaller
    // texts are left out of it, their time is mostly the start-up's.
    double lo = 1e30;
    double hi = 0;
    int flatSizes = 0;
    for (const SizeResult& r : perLine) {
        std::printf("  %9zu lines  %6.0f ns\n", r.lines, r.cpuPerLine * 1e9);
        if (r.lines < kFlatFrom || r.lines > kFlatTo) continue;
        lo = std::min(lo, r.cpuPerLine);
        hi = std::max(hi, r.cpuPerLine);
        ++flatSizes;
    }
    std::printf("\ntargets:\n");
    if (flatSizes > 1)
        targets.push_back(
            {"processor time per line flat within " + Fixed(kFlatCostPerLine, "x") + ", 100000 to 10000000 lines",
             Fixed(hi / lo, "x"), hi / lo <= kFlatCostPerLine});
    return PrintTargets(targets) ? 1 : 0;
}
