// The window's receiving end on the user-interface thread: each message runs
// the handler there, the reply follows its return, and an error that leaves
// the handler is shown before the sender's wait ends.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/ui/messagehost.h"
#include "support/scripted_dialogs.h"

namespace tovali {
namespace {

struct SendResult {
    bool ok = false;
    std::vector<std::int64_t> results;
};

// Sends from a thread of its own while this thread serves the host.
SendResult SendFromOutside(const std::string& path, const std::vector<ipc::Message>& messages)
{
    std::atomic<bool> done{false};
    SendResult out;
    std::thread sender([&] {
        ipc::WindowConnection window;
        out.ok = window.OpenAt(path);
        for (std::size_t i = 0; out.ok && i < messages.size(); ++i) {
            std::int64_t result = 0;
            out.ok = window.Send(messages[i], &result);
            out.results.push_back(result);
        }
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000) QTest::qWait(5);
    sender.join();
    return out;
}

TEST(WindowMessageHost, HandlesEachMessageOnTheWindowsThreadBeforeReplying)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    std::vector<ipc::Message> seen;
    bool onWindowThread = true;
    WindowMessageHost host([&](const ipc::Message& m) -> std::int64_t {
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
        seen.push_back(m);
        return m.lParam * 2;
    });
    ASSERT_TRUE(host.ListenAt(path));
    const SendResult sent = SendFromOutside(path, {{1124, 0, 1}, {1124, 2, 21}, {7, 0, 5}});
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.results, (std::vector<std::int64_t>{2, 42, 10}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].wParam, 2);
    EXPECT_EQ(seen[2].number, 7u);
    EXPECT_TRUE(onWindowThread);

    // A second host does not take the name of the first.
    WindowMessageHost second([](const ipc::Message&) -> std::int64_t { return 0; });
    QString reason;
    EXPECT_FALSE(second.ListenAt(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(WindowMessageHost, AnErrorInTheHandlerIsShownAndTheSenderStillGetsItsReply)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    int calls = 0;
    WindowMessageHost host([&](const ipc::Message&) -> std::int64_t {
        if (++calls == 1) throw std::runtime_error("cannot read x.txt");
        return 5;
    });
    ASSERT_TRUE(host.ListenAt(path));
    const SendResult sent = SendFromOutside(path, {{1124, 1, 0}, {1124, 1, 0}});
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.results, (std::vector<std::int64_t>{0, 5}));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::ApplicationError);
    EXPECT_EQ(dialogs.Texts()[0], "cannot read x.txt");
}

}  // namespace
}  // namespace tovali
