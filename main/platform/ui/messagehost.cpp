#include "platform/ui/messagehost.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <exception>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/ui/application.h"

namespace tovali {

namespace {

using Clock = std::chrono::steady_clock;

// Descriptors kept free of senders: the rest of the window needs some for
// what a message asks (the file it names, the box that follows, the pipes of
// that box's event loop), and the event loop cannot go on without them.
constexpr int kDescriptorReserve = 16;

// How many senders the descriptors this process may still open leave room
// for, beside the reserve; unbounded when the system sets no limit.
std::size_t SendersTheDescriptorsAllow()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    std::size_t open = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds))
            if (entry->d_name[0] != '.') ++open;
        ::closedir(fds);
    }
    const std::size_t used = open + kDescriptorReserve;
    return limit.rlim_cur > used ? static_cast<std::size_t>(limit.rlim_cur - used) : 0;
}

// How often idle senders are looked for, and accepting that failed is tried
// again: often enough that descriptors come back soon, rarely enough to cost
// nothing.
constexpr int kSweepMs = 1000;

}  // namespace

struct WindowMessageHost::Peer {
    explicit Peer(FileDescriptor fd) : connection(std::move(fd)) {}
    ipc::PeerConnection connection;
    QSocketNotifier* notifier = nullptr;
    std::string bytes;
    Clock::time_point lastHeard = Clock::now();
    bool spoke = false;
    // Its message is being handled: it is neither dropped nor served again
    // until its reply has gone.
    bool serving = false;
};

WindowMessageHost::WindowMessageHost(Handler handler, QObject* parent)
    : WindowMessageHost(std::move(handler), Limits{}, parent)
{}

WindowMessageHost::WindowMessageHost(Handler handler, const Limits& limits, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), limits_(limits), sweep_(new QTimer(this))
{
    limits_.maxSenders = std::max<std::size_t>(limits_.maxSenders, 1);
    sweep_->setInterval(kSweepMs);
    connect(sweep_, &QTimer::timeout, this, &WindowMessageHost::Sweep);
}

WindowMessageHost::~WindowMessageHost()
{
    // The notifiers go before the descriptors they watch.
    for (auto& peer : peers_) delete peer->notifier;
    peers_.clear();
    delete acceptNotifier_;
    listener_.Close();
}

bool WindowMessageHost::Listen(const QString& caption, QString* reason)
{
    std::string why;
    const ipc::WindowListener::Claim claim = listener_.Listen(caption.toStdString(), &why);
    return StartAccepting(claim, why, reason);
}

bool WindowMessageHost::ListenAt(const std::string& socketPath, QString* reason)
{
    std::string why;
    const ipc::WindowListener::Claim claim = listener_.ListenAt(socketPath, &why);
    return StartAccepting(claim, why, reason);
}

bool WindowMessageHost::StartAccepting(ipc::WindowListener::Claim claim, const std::string& reason, QString* reasonOut)
{
    if (claim != ipc::WindowListener::Claim::Listening) {
        if (reasonOut) *reasonOut = QString::fromStdString(reason);
        return false;
    }
    // Counted once, with the window up: the senders kept never take the
    // descriptors the window itself goes on needing.
    descriptorRoom_ = std::max<std::size_t>(SendersTheDescriptorsAllow(), 1);
    acceptNotifier_ = new QSocketNotifier(static_cast<qintptr>(listener_.Fd()), QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &WindowMessageHost::AcceptWaiting);
    return true;
}

// A storm of connections is taken a batch at a time, so the window's other
// events keep their turn; half a table, so that a connection taken in one
// batch is served before the next batches could have replaced it.
void WindowMessageHost::AcceptWaiting()
{
    DropIdle();
    const std::size_t batch = std::max<std::size_t>(limits_.maxSenders / 2, 1);
    // Out of descriptors, the newcomer is taken as when the table is full:
    // the quietest senders make room, so that senders that trickle bytes
    // cannot keep every later one out. Two: one for the newcomer, one for
    // the file its path names.
    const auto makeRoom = [this] {
        bool made = false;
        for (int i = 0; i < 2; ++i) {
            Peer* quietest = QuietestPeer();
            if (!quietest) break;
            Drop(quietest);
            made = true;
        }
        return made;
    };
    for (std::size_t i = 0; i < batch; ++i) {
        FileDescriptor fd;
        switch (listener_.Accept(fd, makeRoom)) {
        case ipc::WindowListener::Accepted::None: return;
        case ipc::WindowListener::Accepted::Refused:
        case ipc::WindowListener::Accepted::Dropped: break;
        case ipc::WindowListener::Accepted::Peer: Admit(std::move(fd)); break;
        case ipc::WindowListener::Accepted::Failed:
            // The socket stays readable: trying again at once would spin.
            acceptNotifier_->setEnabled(false);
            acceptPaused_ = true;
            sweep_->start();
            return;
        }
    }
}

void WindowMessageHost::Admit(FileDescriptor fd)
{
    if (peers_.size() >= std::min(limits_.maxSenders, descriptorRoom_)) {
        Peer* quietest = QuietestPeer();
        // Every one is being handled (boxes inside boxes): the newcomer's
        // descriptor closes as it goes.
        if (!quietest) return;
        Drop(quietest);
    }
    auto peer = std::make_unique<Peer>(std::move(fd));
    Peer* raw = peer.get();
    raw->notifier = new QSocketNotifier(static_cast<qintptr>(raw->connection.Fd()), QSocketNotifier::Read, this);
    connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { Serve(raw); });
    peers_.push_back(std::move(peer));
    sweep_->start();
}

// One that never sent a frame before one that did, then the one quiet
// longest.
WindowMessageHost::Peer* WindowMessageHost::QuietestPeer() const
{
    Peer* quietest = nullptr;
    for (const auto& peer : peers_) {
        if (peer->serving) continue;
        if (!quietest ||
            std::make_pair(peer->spoke, peer->lastHeard) < std::make_pair(quietest->spoke, quietest->lastHeard))
            quietest = peer.get();
    }
    return quietest;
}

// A sender whose frame waits unread while the window was busy elsewhere is
// not idle: it is served next.
void WindowMessageHost::DropIdle()
{
    const Clock::time_point now = Clock::now();
    std::vector<Peer*> idle;
    for (const auto& peer : peers_)
        if (!peer->serving && now - peer->lastHeard >= limits_.idleLimit && !peer->connection.InputWaiting())
            idle.push_back(peer.get());
    for (Peer* peer : idle) Drop(peer);
}

void WindowMessageHost::Sweep()
{
    DropIdle();
    if (acceptPaused_) {
        acceptPaused_ = false;
        acceptNotifier_->setEnabled(true);
    }
    if (peers_.empty()) sweep_->stop();
}

// One peer's frames in order. Its notifier is off meanwhile: a box shown by
// the handler runs a nested loop, in which this peer must not be served
// again before its reply has gone. A peer that floods is dropped unserved.
void WindowMessageHost::Serve(Peer* peer)
{
    peer->notifier->setEnabled(false);
    const ipc::PeerConnection::Input input = peer->connection.ReadAvailable();
    if (input == ipc::PeerConnection::Input::Overrun) {
        Drop(peer);
        return;
    }
    QPointer<WindowMessageHost> alive(this);
    peer->serving = true;
    ipc::Message message;
    bool replied = true;
    while (replied && peer->connection.NextMessage(message)) {
        peer->spoke = true;
        const std::int64_t result = Handle(message, peer->bytes);
        if (!alive) return;
        replied = peer->connection.Reply(result);
    }
    peer->serving = false;
    // Heard now, also after a handler that took long.
    peer->lastHeard = Clock::now();
    if (input == ipc::PeerConnection::Input::Closed || !replied) {
        Drop(peer);
        return;
    }
    peer->notifier->setEnabled(true);
}

std::int64_t WindowMessageHost::Handle(const ipc::Message& message, std::string& senderBytes)
{
    try {
        return handler_(message, senderBytes);
    } catch (...) {
        Application::ShowException(DescribeException(std::current_exception()));
    }
    return 0;
}

void WindowMessageHost::Drop(Peer* peer)
{
    const auto it = std::find_if(peers_.begin(), peers_.end(), [peer](const auto& p) { return p.get() == peer; });
    if (it == peers_.end()) return;
    // The notifier may be inside its own signal: it goes once that has
    // returned, watching nothing meanwhile.
    peer->notifier->setEnabled(false);
    peer->notifier->deleteLater();
    peers_.erase(it);
}

}  // namespace tovali
