// Pipes as texts. The unattended check reads a pipe to its end, waiting for
// its writer as command-line tools do, so `texta=<(sort a.txt)` works and a
// writer that comes late loses nothing. The window, which must never wait
// for a writer, refuses a pipe in every code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/program_process.h"
#include "support/window_fixture.h"

namespace {

using tovali::test::Finished;
using tovali::test::ProgramCopy;

const std::string kTextA = "same\r\nold line\r\n";
const std::string kTextB = "same\r\nnew line\r\n";

void WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

class PipeCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_.Write("b.txt", kTextB);
        program_.Write("report.txt", "old");
    }
    std::string Path(const std::string& name) const { return program_.Path(name); }

    std::string Expected(const std::string& pathA) const
    {
        return "[INFO]\r\nTextA=" + pathA + "\r\nTextB=" + Path("b.txt") +
               "\r\nMsg=\r\nErrA=1 \x8D\x73\r\nErrB=1 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"
               "UDT:A1>old line\r\n    B1>new line\r\n";
    }

    ProgramCopy program_;
};

// A named pipe whose writer connects half a second after the check started.
TEST_F(PipeCheck, WaitsForAWriterThatComesLate)
{
    const std::string fifo = Path("a.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Only once a reader is there, and not for ever: a program that no
        // longer reads must not keep the test waiting.
        int fd = -1;
        for (int i = 0; i < 200 && fd < 0; ++i) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, 0);
        WriteAll(fd, kTextA.substr(0, 6));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WriteAll(fd, kTextA.substr(6));
        ::close(fd);
    });
    const Finished run = program_.Run({"texta=" + fifo, "textb=" + Path("b.txt"), "ret=" + Path("report.txt")});
    writer.join();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(program_.Read("report.txt"), Expected(fifo));
}

// What a shell's process substitution hands over: a pipe the program holds
// open as /dev/fd/N, whose writer is another program.
TEST_F(PipeCheck, ReadsAProcessSubstitution)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The writing end stays with the test alone, so that the program sees the
    // pipe end when the test closes it.
    ASSERT_EQ(::fcntl(ends[1], F_SETFD, FD_CLOEXEC), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WriteAll(ends[1], kTextA);
        ::close(ends[1]);
    });
    const std::string path = "/dev/fd/" + std::to_string(ends[0]);
    const Finished run = program_.Run({"texta=" + path, "textb=" + Path("b.txt"), "ret=" + Path("report.txt")});
    writer.join();
    ::close(ends[0]);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
    const std::string report = program_.Read("report.txt");
    EXPECT_NE(report.find("UDT:A1>old line\r\n    B1>new line\r\n"), std::string::npos) << report;
}

// A named pipe given to the window in each code: refused with the reason,
// never waited on. Should a reader wait all the same, a writer that comes
// after some seconds ends the wait, and the test fails instead of hanging.
class PipeWindow : public tovali::test::WindowTest {};

TEST_F(PipeWindow, RefusesAPipeInEveryCode)
{
    const std::string fifo = folder.File(QStringLiteral("a.fifo")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    folder.WriteFile(QStringLiteral("b.txt"), kTextB);
    std::atomic<bool> done{false};
    std::thread rescue([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    for (const int code : {0, 1, 2, 3}) {
        folder.WriteIni("[Editor]\r\nCodeType=" + std::to_string(code) + "\r\n");
        TForm1& w = Start({QStringLiteral("texta=") + QString::fromStdString(fifo),
                           QStringLiteral("textb=") + folder.File(QStringLiteral("b.txt"))});
        ASSERT_EQ(dialogs.Texts().size(), 1u) << "code " << code;
        EXPECT_NE(dialogs.Texts()[0].find("通常のファイルではありません"), std::string::npos)
            << "code " << code << ": " << dialogs.Texts()[0];
        EXPECT_EQ(w.MemoA->Lines().Count(), 0) << "code " << code;
        Finish();
        dialogs.Clear();
    }
    done = true;
    rescue.join();
}

}  // namespace
