#include "platform/ui/messagehost.h"

#include <algorithm>
#include <exception>

#include <QPointer>
#include <QSocketNotifier>

#include "platform/ui/application.h"

namespace tovali {

struct WindowMessageHost::Peer {
    explicit Peer(int fd) : connection(fd) {}
    ipc::PeerConnection connection;
    QSocketNotifier* notifier = nullptr;
};

WindowMessageHost::WindowMessageHost(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{}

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
    acceptNotifier_ = new QSocketNotifier(static_cast<qintptr>(listener_.Fd()), QSocketNotifier::Read, this);
    connect(acceptNotifier_, &QSocketNotifier::activated, this, &WindowMessageHost::AcceptWaiting);
    return true;
}

void WindowMessageHost::AcceptWaiting()
{
    for (;;) {
        int fd = -1;
        const ipc::WindowListener::Accepted accepted = listener_.Accept(fd);
        if (accepted == ipc::WindowListener::Accepted::None) return;
        if (accepted == ipc::WindowListener::Accepted::Refused) continue;
        auto peer = std::make_unique<Peer>(fd);
        Peer* raw = peer.get();
        raw->notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
        connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { Serve(raw); });
        peers_.push_back(std::move(peer));
    }
}

// One peer's frames in order. Its notifier is off meanwhile: a box shown by
// the handler runs a nested loop, in which this peer must not be served
// again before its reply has gone.
void WindowMessageHost::Serve(Peer* peer)
{
    peer->notifier->setEnabled(false);
    const bool open = peer->connection.ReadAvailable();
    QPointer<WindowMessageHost> alive(this);
    ipc::Message message;
    bool replied = true;
    while (replied && peer->connection.NextMessage(message)) {
        const std::int64_t result = Handle(message);
        if (!alive) return;
        replied = peer->connection.Reply(result);
    }
    if (!open || !replied) {
        Drop(peer);
        return;
    }
    peer->notifier->setEnabled(true);
}

std::int64_t WindowMessageHost::Handle(const ipc::Message& message)
{
    try {
        return handler_(message);
    } catch (...) {
        Application::ShowException(DescribeException(std::current_exception()));
    }
    return 0;
}

void WindowMessageHost::Drop(Peer* peer)
{
    const auto it = std::find_if(peers_.begin(), peers_.end(), [peer](const auto& p) { return p.get() == peer; });
    if (it == peers_.end()) return;
    // The notifier is inside its own signal: it goes once that has returned.
    peer->notifier->deleteLater();
    peers_.erase(it);
}

}  // namespace tovali
