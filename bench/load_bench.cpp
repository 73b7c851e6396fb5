// LoadTextLines on generated 100 MB files in Shift_JIS, EUC-JP and UTF-8 (and
// one of ASCII only, which detection scans to its end), with the code given
// and with detection, next to `wc -l` on the same files.
// Every load runs in a fresh process so that its peak memory stands alone.
//
//   bench_load [folder] [megabytes] [--keep]   (defaults: $TMPDIR or /tmp, 100)
//
// --keep leaves the generated files in the folder, for a profiler.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "textcodes/loadtextlines.h"
#include "textcodes/utilconvcode.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Best of, for wc and both loads, taken in turn, so that a busy moment of a
// shared machine spoils one run of each rather than all runs of one.
constexpr int kRuns = 5;
constexpr std::size_t kLineBytes = 60;

// Words of ordinary Japanese prose, with ASCII words and numbers mixed in.
const char* const kWords[] = {
    "日本語", "の",           "文章",   "を",     "比較",     "します", "。",   "、",     "データ", "ファイル",
    "は",     "が",           "に",     "で",     "テキスト", "行",     "変更", "追加",   "移動",   "されました",
    "確認",   "してください", "東京",   "大阪",   "会議",     "資料",   "作成", "担当者", "予定",   "について",
    "ｶﾀｶﾅ",   "ﾃｽﾄ",          "ＡＢＣ", "１２３", "①",        "～",     "表示", "ソフト", "能力",   "ID",
    "OK",     "version",      "2024",   "10",     "test",     "(",      ")",    " ",      "=",      "abc",
    "x",
};

struct Case {
    const char* name;
    int fileCode;
    bool asciiOnly;  // no byte decides the code: detection scans the whole text
};

const Case kFiles[] = {
    {"shift_jis", tovali::kCodeSjis, false},
    {"euc-jp", tovali::kCodeEuc, false},
    {"utf-8", tovali::kCodeUtf8, false},
    {"ascii", tovali::kCodeSjis, true},
};

std::vector<std::string> SjisWords(bool asciiOnly)
{
    std::vector<std::string> words;
    for (const char* w : kWords) {
        const std::string word = tovali::codepage::Utf8ToSjis(w);
        const bool ascii =
            std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii || !asciiOnly) words.push_back(word);
    }
    return words;
}

std::string EncodeLine(const std::string& sjis, int code)
{
    if (code == tovali::kCodeEuc) return tovali::SjisToEuc(sjis);
    if (code == tovali::kCodeUtf8) return tovali::SjisToUtf8(sjis);
    return sjis;
}

// The same stream of lines in each code, cut when the file reaches its size.
void Generate(const std::string& path, int code, bool asciiOnly, std::size_t bytes)
{
    const std::vector<std::string> words = SjisWords(asciiOnly);
    std::mt19937 random(2024);
    std::ofstream out(path, std::ios::binary);
    std::string block;
    std::size_t written = 0;
    std::string line;
    while (written < bytes) {
        line.clear();
        const std::size_t length = kLineBytes / 2 + random() % kLineBytes;
        while (line.size() < length) line += words[random() % words.size()];
        block += EncodeLine(line, code);
        block += "\r\n";
        if (block.size() > (1 << 20)) {
            out << block;
            written += block.size();
            block.clear();
        }
    }
    out << block;
}

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    }
    return -1;
}

// The code-page tables are built once per process, on the first conversion;
// the seconds that takes.
double BuildTables()
{
    const Clock::time_point start = Clock::now();
    tovali::codepage::SjisToUtf8("\x82\xA0");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The child: one load, then "seconds peak-kB lines code" on stdout. The
// tables are built before, so that the figures are those of the load alone.
int RunChild(int code, const char* path)
{
    BuildTables();
    const long before = StatusKb("VmRSS:");
    tovali::StringList lines;
    const Clock::time_point start = Clock::now();
    const tovali::TextCode chosen = tovali::LoadTextLines(code, lines, path);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.6f %ld %zu %d\n", seconds, StatusKb("VmHWM:") - before, lines.size(), int(chosen));
    return 0;
}

// Runs a program to its end with stdout into a file; the wall time.
double Spawn(const std::vector<std::string>& args, const std::string& outPath)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Clock::time_point start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return seconds;
}

struct Load {
    double seconds = 1e9;
    long peakKb = 0;
    std::size_t lines = 0;
    int chosen = 0;
};

Load OneLoad(const std::string& self, int code, const std::string& path, const std::string& outPath)
{
    Spawn({self, "--child", std::to_string(code), path}, outPath);
    std::ifstream in(outPath);
    Load load;
    in >> load.seconds >> load.peakKb >> load.lines >> load.chosen;
    return load;
}

struct Timings {
    double wc = 1e9;
    Load given;
    Load detected;
};

Timings BestTimings(const std::string& self, int code, const std::string& path, const std::string& outPath)
{
    Timings best;
    for (int run = 0; run < kRuns; ++run) {
        best.wc = std::min(best.wc, Spawn({"wc", "-l", path}, outPath));
        const Load given = OneLoad(self, code, path, outPath);
        if (given.seconds < best.given.seconds) best.given = given;
        const Load detected = OneLoad(self, tovali::kCodeAuto, path, outPath);
        if (detected.seconds < best.detected.seconds) best.detected = detected;
    }
    return best;
}

std::size_t FileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(std::atoi(argv[2]), argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--tables") {
        std::printf("%.6f\n", BuildTables());
        return 0;
    }

    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
    const bool keep = argc > 3 && std::string(argv[3]) == "--keep";
    const std::string self = "/proc/self/exe";
    char selfPath[4096];
    const ssize_t n = readlink(self.c_str(), selfPath, sizeof selfPath - 1);
    if (n <= 0) return 1;
    selfPath[n] = '\0';
    const std::string outPath = folder + "/bench_load.out";

    std::printf("%-9s %6s %9s %8s | %-8s %8s %6s %8s %6s %s\n", "file", "MB", "lines", "wc -l s", "code", "load s",
                "x wc", "peak MB", "x size", "target");
    bool allMet = true;
    for (const Case& file : kFiles) {
        const std::string path = folder + "/bench_load_" + file.name + ".txt";
        Generate(path, file.fileCode, file.asciiOnly, megabytes << 20);
        const double size = static_cast<double>(FileSize(path));
        const Timings timings = BestTimings(selfPath, file.fileCode, path, outPath);
        const double wc = timings.wc;
        const Load& given = timings.given;
        const Load& detected = timings.detected;
        const double timeLimit = file.fileCode == tovali::kCodeSjis ? 4 : 8;

        const auto row = [&](const char* label, const Load& load, bool met) {
            const double peakRatio = load.peakKb * 1024.0 / size;
            met = met && peakRatio <= 2.5;
            allMet = allMet && met;
            std::printf("%-9s %6.1f %9zu %8.3f | %-8s %8.3f %6.2f %8.1f %6.2f %s\n", file.name, size / 1048576,
                        load.lines, wc, label, load.seconds, load.seconds / wc, load.peakKb / 1024.0, peakRatio,
                        met ? "met" : "MISSED");
        };
        row(std::to_string(file.fileCode).c_str(), given, given.seconds <= timeLimit * wc);
        const bool detectedRight = detected.chosen == file.fileCode;
        row((std::string("0 -> ") + std::to_string(detected.chosen)).c_str(), detected,
            detectedRight && detected.seconds - given.seconds <= wc);
        if (!keep) std::remove(path.c_str());
    }
    double tables = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        Spawn({selfPath, "--tables"}, outPath);
        std::ifstream in(outPath);
        double seconds = 1e9;
        in >> seconds;
        tables = std::min(tables, seconds);
    }
    std::printf("the code-page tables, built once per process before its first conversion: %.1f ms, "
                "not in the load times\n",
                tables * 1000);
    std::remove(outPath.c_str());
    std::printf("targets: load within 4x (Shift_JIS) or 8x (EUC-JP, UTF-8) of wc -l, detection adding at most 1x "
                "wc -l, peak at most 2.5x the file: %s\n",
                allMet ? "all met" : "NOT all met");
    return allMet ? 0 : 1;
}
