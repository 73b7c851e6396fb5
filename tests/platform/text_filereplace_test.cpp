// Replacing a file's contents: new files, kept modes and owners, links,
// refusing folders and failures that leave the old file whole.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/text/filereplace.h"
#include "platform/text/wholefile.h"
#include "support/byte_names.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tovali::FileReplaceOptions;
using tovali::FileReplaceResult;
using Step = tovali::FileReplaceResult::Step;

namespace {

// The user a superuser becomes for the cases that need an ordinary user.
constexpr uid_t kOtherUser = 65534;

// Long enough for any replacement to end well before; a replacement that
// waits is ended by it.
constexpr unsigned kWatchdogSeconds = 60;

const std::string kNew = "the new contents\n";
const std::string kOld = "the old contents, somewhat longer than the new\n";
const std::string kLonger(300, 'n');

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// How the replacement is run: in a child process, so that a file-size limit
// or a change of user ends with it.
struct Conditions {
    bool asOtherUser = false;  // a superuser becomes kOtherUser
    rlim_t sizeLimit = 0;      // 0: none
};

bool WriteInts(int fd, const int* values, std::size_t count)
{
    const auto size = static_cast<ssize_t>(count * sizeof(int));
    return ::write(fd, values, static_cast<std::size_t>(size)) == size;
}

FileReplaceResult RunInChild(const std::string& path, const std::string& bytes, const FileReplaceOptions& options,
                             const Conditions& conditions, const std::function<void()>& beforeInChild)
{
    int channel[2];
    if (::pipe(channel) != 0) return {Step::Prepare, errno, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A replacement that waits for ever (a pipe opened for writing)
        // ends the child rather than the test run.
        ::alarm(kWatchdogSeconds);
        if (conditions.asOtherUser && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
        }
        std::optional<tovali::testing::FileSizeLimit> sizeLimit;
        if (conditions.sizeLimit) sizeLimit.emplace(conditions.sizeLimit);
        if (beforeInChild) beforeInChild();
        const FileReplaceResult result = tovali::ReplaceFileContents(path, bytes, options);
        const int head[] = {static_cast<int>(result.step), result.error, static_cast<int>(result.reason.size())};
        const bool sent =
            WriteInts(channel[1], head, 3) && ::write(channel[1], result.reason.data(), result.reason.size()) ==
                                                  static_cast<ssize_t>(result.reason.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() < 3 * sizeof(int))
        return {Step::Prepare, -1, "the child failed"};
    int head[3];
    std::memcpy(head, answer.data(), sizeof head);
    return {static_cast<Step>(head[0]), head[1], answer.substr(sizeof head)};
}

struct Case {
    const char* name;
    // Builds what the case needs in folder and gives the path to replace.
    std::function<std::string(const std::string& folder)> prepare;
    FileReplaceOptions options;
    Conditions conditions;
    Step step;
    int error;              // -1: any
    const char* reasonHas;  // nullptr: not checked
    std::function<void(const std::string& folder)> check;
    bool needsSuperuser = false;
    std::function<void()> beforeInChild = {};
    const std::string* bytes = &kNew;  // what is put into the file
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

FileReplaceOptions With(bool FileReplaceOptions::*flag)
{
    FileReplaceOptions options;
    options.*flag = true;
    return options;
}

FileReplaceOptions Unsynced()
{
    FileReplaceOptions options;
    options.sync = false;
    return options;
}

// A link named "link" in folder.
std::string Link(const std::string& folder, const char* target)
{
    fs::create_symlink(target, folder + "/link");
    return folder + "/link";
}

std::string FolderPartOf(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string Pipe(const std::string& folder)
{
    ::mkfifo((folder + "/f.txt").c_str(), 0644);
    return folder + "/f.txt";
}

// A file anyone may write, in a folder anyone may write.
std::string OpenFileInOpenFolder(const std::string& folder)
{
    Write(folder + "/f.txt", kOld, 0666);
    ::chmod(folder.c_str(), 0777);
    return folder + "/f.txt";
}

// A folder that takes no new file from an ordinary user.
std::string ReadOnlyFolder(const std::string& folder)
{
    const std::string sub = folder + "/ro";
    fs::create_directory(sub);
    Write(sub + "/f.txt", kOld, 0666);
    ::chmod(sub.c_str(), 0555);
    return sub + "/f.txt";
}

void ExpectOld(const std::string& path) { EXPECT_EQ(Read(path), kOld); }

const std::vector<std::string> kOnlyF = {"f.txt"};

// The old file as it was, and nothing left beside it.
void OldKept(const std::string& d)
{
    ExpectOld(d + "/f.txt");
    EXPECT_EQ(Names(d), kOnlyF);
}

void OldKeptInReadOnlyFolder(const std::string& d) { OldKept(d + "/ro"); }

const Case kCases[] = {
    {"NewFileGetsTheDefaultMode",
     [](const std::string& d) { return d + "/f.txt"; },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0666 & ~CurrentUmask());
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"ExistingFileKeepsItsModeAndOwner",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0604);
         if (::geteuid() == 0 && ::chown((d + "/f.txt").c_str(), kOtherUser, kOtherUser) != 0) return std::string();
         return d + "/f.txt";
     },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         const struct stat st = StatOf(d + "/f.txt");
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(st.st_mode & 07777, 0604u);
         EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? kOtherUser : ::geteuid());
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"AGivenModeIsSet",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0600);
         return d + "/f.txt";
     },
     [] {
         FileReplaceOptions options;
         options.mode = 0755;
         return options;
     }(),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) { EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0755u); }},
    {"LinkIsWrittenThrough",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0640);
         return Link(d, "f.txt");
     },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_symlink(d + "/link"));
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0640u);
         EXPECT_EQ(Names(d), (std::vector<std::string>{"f.txt", "link"}));
     }},
    {"LinkThatLeadsNowhereIsReplaced",
     [](const std::string& d) { return Link(d, "missing/f.txt"); },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_FALSE(fs::is_symlink(d + "/link"));
         EXPECT_EQ(Read(d + "/link"), kNew);
     }},
    {"LinkLoopIsRefused",
     [](const std::string& d) { return Link(d, "link"); },
     {},
     {},
     Step::Prepare,
     ELOOP,
     nullptr,
     [](const std::string& d) { EXPECT_TRUE(fs::is_symlink(d + "/link")); }},
    {"MissingFolderIsNotCreated",
     [](const std::string& d) { return d + "/missing/f.txt"; },
     {},
     {},
     Step::Prepare,
     ENOENT,
     "No such file or directory",
     [](const std::string& d) { EXPECT_FALSE(fs::exists(d + "/missing")); }},
    {"FolderIsNoTarget",
     [](const std::string& d) {
         fs::create_directories(d + "/f.txt/inside");
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::visibleTemporary),
     {},
     Step::Prepare,
     EISDIR,
     nullptr,
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_directory(d + "/f.txt/inside"));
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"PipeIsRefusedWithoutInPlace",
     Pipe,
     {},
     {},
     Step::Prepare,
     0,
     "not a regular file",
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_fifo(d + "/f.txt"));
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    // Opening a pipe for writing waits for its reader: the window would
    // hang for ever. A user's file is written where it stands only when it
    // is a regular file.
    {"PipeIsRefusedInPlaceToo",
     Pipe,
     tovali::UserFileReplace(),
     {},
     Step::Prepare,
     0,
     "not a regular file",
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_fifo(d + "/f.txt"));
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"DeviceIsRefusedInPlaceToo",
     [](const std::string&) { return std::string("/dev/null"); },
     tovali::UserFileReplace(),
     {},
     Step::Prepare,
     0,
     "not a regular file",
     [](const std::string& d) { EXPECT_TRUE(Names(d).empty()); }},
    {"ReadOnlyFolderNamesTheCause",
     ReadOnlyFolder,
     {},
     {true, 0},
     Step::Prepare,
     EACCES,
     "/ro is not writable",
     OldKeptInReadOnlyFolder},
    {"ReadOnlyFolderLetsAWritableFileBeRewrittenInPlace",
     ReadOnlyFolder,
     With(&FileReplaceOptions::rewriteInPlace),
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/ro/f.txt"), kNew);
         EXPECT_EQ(Names(d + "/ro"), kOnlyF);
     }},
    // The folder's mode bits decide for every user: a superuser, whom the
    // system would let create a file there, is refused the same way.
    {"ReadOnlyFolderNamesTheCauseToEveryUser",
     ReadOnlyFolder,
     {},
     {},
     Step::Prepare,
     EACCES,
     "/ro is not writable",
     OldKeptInReadOnlyFolder},
    {"ReadOnlyFolderHasTheFileRewrittenInPlaceForEveryUser",
     [](const std::string& d) {
         const std::string path = ReadOnlyFolder(d);
         fs::create_hard_link(path, d + "/hard");
         return path;
     },
     tovali::UserFileReplace(),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         // The same file, not a new one in its place.
         EXPECT_EQ(Read(d + "/hard"), kNew);
         EXPECT_EQ(Names(d + "/ro"), kOnlyF);
     }},
    {"InPlaceRewriteOfALongerTextLengthensTheFile",
     ReadOnlyFolder,
     tovali::UserFileReplace(),
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/ro/f.txt"), kLonger);
         EXPECT_EQ(Names(d + "/ro"), kOnlyF);
     },
     false,
     {},
     &kLonger},
    // The room for the new text is asked for before an old byte goes: a
    // limit that the new text would pass leaves every old byte.
    {"InPlaceRewriteBeyondTheFileSizeLimitLeavesEveryOldByte",
     ReadOnlyFolder,
     tovali::UserFileReplace(),
     {true, 100},
     Step::Write,
     EFBIG,
     nullptr,
     OldKeptInReadOnlyFolder,
     false,
     {},
     &kLonger},
    {"UnwritableFileIsRefusedForEveryUser",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0444);
         return d + "/f.txt";
     },
     tovali::UserFileReplace(),
     {},
     Step::Prepare,
     EACCES,
     "read-only",
     [](const std::string& d) { ExpectOld(d + "/f.txt"); }},
    {"UnwritableFileIsRefused",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0444);
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::refuseUnwritable),
     {true, 0},
     Step::Prepare,
     EACCES,
     nullptr,
     [](const std::string& d) { ExpectOld(d + "/f.txt"); }},
    {"OwnerThatCannotBeKeptIsGivenUp",
     OpenFileInOpenFolder,
     {},
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_uid, kOtherUser);
     },
     true},
    {"OwnerThatCannotBeKeptIsKeptInPlace",
     OpenFileInOpenFolder,
     With(&FileReplaceOptions::rewriteInPlace),
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_uid, 0u);
         EXPECT_EQ(Names(d), kOnlyF);
     },
     true},
    {"OwnerThatCannotBeKeptWithoutRoomLeavesEveryOldByte",
     OpenFileInOpenFolder,
     tovali::UserFileReplace(),
     {true, 100},
     Step::Write,
     EFBIG,
     nullptr,
     [](const std::string& d) {
         ExpectOld(d + "/f.txt");
         EXPECT_EQ(StatOf(d + "/f.txt").st_uid, 0u);
         EXPECT_EQ(Names(d), kOnlyF);
     },
     true,
     {},
     &kLonger},
    {"LinkIsReplacedWhenLinksAreReplaced",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return Link(d, "f.txt");
     },
     With(&FileReplaceOptions::replaceLinks),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_FALSE(fs::is_symlink(d + "/link"));
         EXPECT_EQ(Read(d + "/link"), kNew);
         ExpectOld(d + "/f.txt");
     }},
    {"ShortWriteLeavesTheOldFile",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     {},
     {false, 10},
     Step::Write,
     EFBIG,
     nullptr,
     OldKept},
    // Without the sync the new file still takes the old one's place only
    // once it is complete.
    {"UnsyncedReplacementIsWholeWithNothingBeside",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     Unsynced(),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kLonger);
         EXPECT_EQ(Names(d), kOnlyF);
     },
     false,
     {},
     &kLonger},
    {"UnsyncedShortWriteLeavesEveryOldByte",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     Unsynced(),
     {false, 10},
     Step::Write,
     EFBIG,
     nullptr,
     OldKept},
    {"ShortWriteWithAVisibleTemporaryLeavesNothing",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::visibleTemporary),
     {false, 10},
     Step::Write,
     EFBIG,
     nullptr,
     OldKept},
};

class FileReplaceTest : public ::testing::TestWithParam<Case> {
protected:
    // Open to the other user, who writes here in some cases.
    void SetUp() override { ::chmod(dir_.c_str(), 0755); }

    tovali::testing::TempDir temp_;
    std::string dir_ = temp_.Root();
};

TEST_P(FileReplaceTest, LeavesTheFileWholeAndSaysWhy)
{
    const Case& c = GetParam();
    if (c.needsSuperuser && ::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
    const std::string path = c.prepare(dir_);
    ASSERT_FALSE(path.empty());
    const std::function<void()> before = c.beforeInChild ? [this, &c] {
        if (::chdir(dir_.c_str()) == 0) c.beforeInChild();
    } : std::function<void()>();
    const FileReplaceResult result = RunInChild(path, *c.bytes, c.options, c.conditions, before);
    EXPECT_EQ(result.step, c.step) << result.reason;
    if (c.error >= 0) {
        EXPECT_EQ(result.error, c.error) << result.reason;
    }
    EXPECT_EQ(result.ok(), result.reason.empty()) << result.reason;
    if (c.reasonHas) {
        EXPECT_NE(result.reason.find(c.reasonHas), std::string::npos) << result.reason;
    }
    c.check(dir_);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileReplaceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A folder that exists but takes no new file answers "no such file" when one
// is created in it; the reason must not repeat that.
TEST(FileReplace, FolderTakingNoNewFilesIsNamedAsTheCause)
{
    if (!fs::is_regular_file("/proc/version")) GTEST_SKIP() << "no /proc";
    const FileReplaceResult result = tovali::ReplaceFileContents("/proc/version", kNew);
    EXPECT_EQ(result.step, Step::Prepare);
    EXPECT_EQ(result.reason.find("No such file"), std::string::npos) << result.reason;
    EXPECT_EQ(result.reason.rfind("the folder /proc ", 0), 0u) << result.reason;
}

// A program that holds a file locked while it writes it: replacing the file
// would send that program's later bytes to a file nobody finds, and writing
// it where it stands would mix the two programs' bytes. The lock is held by
// another process, as another program would hold it.
class WriterHoldingALock {
public:
    enum class Kind {
        Fcntl,
        Flock
    };

    WriterHoldingALock(const std::string& path, Kind kind)
    {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock range {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            const bool locked =
                fd >= 0 && (kind == Kind::Fcntl ? ::fcntl(fd, F_SETLK, &range) : ::flock(fd, LOCK_EX | LOCK_NB)) == 0;
            const char answer = locked ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            // Holds the lock until the test lets go.
            char ignored;
            while (::read(hold[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char answer = 'n';
        locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        hold_ = hold[1];
    }
    ~WriterHoldingALock() { LetGo(); }

    bool locked() const { return locked_; }
    void LetGo()
    {
        if (hold_ < 0) return;
        ::close(hold_);
        hold_ = -1;
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool locked_ = false;
};

TEST(FileReplace, FileThatAWriterHoldsLockedIsRefusedAsTheReaderRefusesIt)
{
    using Kind = WriterHoldingALock::Kind;
    struct Row {
        const char* name;
        bool readOnlyFolder;  // written where it stands rather than replaced
        Kind kind;
    } const rows[] = {
        {"replaced, fcntl lock", false, Kind::Fcntl},
        {"replaced, flock lock", false, Kind::Flock},
        {"in place, fcntl lock", true, Kind::Fcntl},
        {"in place, flock lock", true, Kind::Flock},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tovali::testing::TempDir temp;
        const std::string path = row.readOnlyFolder ? ReadOnlyFolder(temp.Root()) : temp.Path("f.txt");
        if (!row.readOnlyFolder) Write(path, kOld);
        const ino_t inode = StatOf(path).st_ino;
        WriterHoldingALock writer(path, row.kind);
        ASSERT_TRUE(writer.locked());
        const FileReplaceResult refused = tovali::ReplaceFileContents(path, kLonger, tovali::UserFileReplace());
        EXPECT_EQ(refused.step, Step::Prepare) << refused.reason;
        EXPECT_EQ(refused.reason, tovali::kLockedByWriter);
        ExpectOld(path);
        EXPECT_EQ(StatOf(path).st_ino, inode);
        EXPECT_EQ(Names(FolderPartOf(path)), kOnlyF);
        // It was the lock.
        writer.LetGo();
        const FileReplaceResult saved = tovali::ReplaceFileContents(path, kLonger, tovali::UserFileReplace());
        EXPECT_TRUE(saved.ok()) << saved.reason;
        EXPECT_EQ(Read(path), kLonger);
    }
}

// A disk that is full: a small file system of its own, mounted where only
// this test's child process sees it. Needs the right to mount (a superuser
// whom the system lets make a mount namespace).
TEST(FileReplace, FullDiskLeavesEveryOldByte)
{
    tovali::testing::TempDir temp;
    const std::string disk = temp.Path("disk");
    fs::create_directory(disk);
    ::chmod(temp.Root().c_str(), 0755);
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    constexpr int kCannotMount = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(kWatchdogSeconds);
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tovali", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kCannotMount);
        std::string failures;
        const std::string old = kOld + std::string(3000, 'o');
        const std::string bytes(20000, 'n');
        for (const bool inPlace : {false, true}) {
            const std::string folder = disk + (inPlace ? "/ro" : "/rw");
            fs::create_directory(folder);
            Write(folder + "/f.txt", old, 0666);
        }
        // Every block taken.
        {
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
        }
        ::chmod((disk + "/ro").c_str(), 0555);
        ::chmod((disk + "/rw").c_str(), 0777);
        // An ordinary user, whom the read-only folder refuses a new file.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
            ::_exit(kCannotMount);
        for (const bool inPlace : {false, true}) {
            const std::string folder = disk + (inPlace ? "/ro" : "/rw");
            const std::string path = folder + "/f.txt";
            const FileReplaceResult result = tovali::ReplaceFileContents(path, bytes, tovali::UserFileReplace());
            const std::string row = inPlace ? "in place: " : "replaced: ";
            if (result.step != Step::Write || result.error != ENOSPC)
                failures += row + "not ENOSPC: " + result.reason + "\n";
            if (Read(path) != old) failures += row + "the old bytes are lost\n";
            if (Names(folder) != kOnlyF) failures += row + "a file is left beside\n";
        }
        const bool sent =
            ::write(channel[1], failures.data(), failures.size()) == static_cast<ssize_t>(failures.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        failures.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no right to mount a small file system";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, "");
}

}  // namespace

namespace {

// A file with a second name (a hard link, made by the user or a backup tool)
// is written where it stands, so that every name reads the new text; a text
// beyond the room there is leaves every name on every old byte. The path
// may also be a symbolic link to it, which stays a link.
TEST(FileReplace, FileWithOtherNamesIsWrittenWhereItStands)
{
    const struct {
        const char* how;
        const std::string* bytes;
        rlim_t sizeLimit;
        Step step;
    } writes[] = {
        {"fits", &kNew, 0, Step::Done},
        {"beyond the file-size limit", &kLonger, 100, Step::Write},
    };
    for (const auto& n : tovali::test::kByteNames) {
        for (const auto& w : writes) {
            for (const bool throughLink : {false, true}) {
                const std::string what = std::string(n.shape) + ", " + w.how + (throughLink ? ", by a link" : "");
                tovali::testing::TempDir temp;
                const std::string path = temp.Path(n.name);
                const std::string other = temp.Path("other name");
                Write(path, kOld, 0640);
                fs::create_hard_link(path, other);
                std::string given = path;
                if (throughLink) given = Link(temp.Root(), n.name.c_str());
                const ino_t inode = StatOf(path).st_ino;

                const FileReplaceResult result =
                    RunInChild(given, *w.bytes, tovali::UserFileReplace(), {false, w.sizeLimit}, {});
                EXPECT_EQ(result.step, w.step) << what << ": " << result.reason;
                const std::string& expected = w.step == Step::Done ? *w.bytes : kOld;
                EXPECT_EQ(Read(path), expected) << what;
                EXPECT_EQ(Read(other), expected) << what;
                EXPECT_EQ(StatOf(path).st_ino, inode) << what;
                EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u) << what;
                EXPECT_EQ(fs::is_symlink(given), throughLink) << what;
                EXPECT_EQ(Names(temp.Root()).size(), throughLink ? 3u : 2u) << what;
            }
        }
    }
}

}  // namespace
