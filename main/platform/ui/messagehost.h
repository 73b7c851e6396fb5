// A window's receiving end of window messages: it listens under the
// window's caption and runs a handler for each message on the user-interface
// thread, where the window's other events run. The sender's wait ends only
// when the handler has returned, including any box it showed; an error that
// leaves the handler is shown in the application's error box first, as for
// any other event.
//
// No sender can hold the window: each wake-up reads a bounded amount, a
// flooding sender is dropped, the senders kept are capped, and one that has
// sent nothing for a while is let go. When the table is full, or no
// descriptor is left, the sender that has been quiet longest makes room for
// a new one; one that has never sent a frame goes before one in the middle
// of its messages.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/ipc/windowmessages.h"

class QSocketNotifier;
class QTimer;

namespace tovali {

class WindowMessageHost : public QObject {
    Q_OBJECT

public:
    // senderBytes: what the handler keeps of this one sender between its
    // messages (a path received byte by byte); empty at first, gone with the
    // connection, so two senders at once never mix.
    using Handler = std::function<std::int64_t(const ipc::Message& message, std::string& senderBytes)>;

    struct Limits {
        // The launcher holds one connection while it sends; a few launchers
        // at once are many.
        std::size_t maxSenders = 32;
        // A launcher sends its next frame as soon as its reply comes: one
        // that says nothing for this long is not sending.
        std::chrono::milliseconds idleLimit{10000};
    };

    explicit WindowMessageHost(Handler handler, QObject* parent = nullptr);
    WindowMessageHost(Handler handler, const Limits& limits, QObject* parent = nullptr);
    ~WindowMessageHost() override;

    // Takes the caption's name; false when another window holds it or no
    // socket can be made (reason says which). Nothing is received then: the
    // window works on without being found.
    bool Listen(const QString& caption, QString* reason = nullptr);
    // The same at an explicit socket path.
    bool ListenAt(const std::string& socketPath, QString* reason = nullptr);
    bool IsListening() const { return listener_.IsListening(); }
    const std::string& Address() const { return listener_.Address(); }
    // The connections kept now.
    std::size_t SenderCount() const { return peers_.size(); }

private:
    struct Peer;
    bool StartAccepting(ipc::WindowListener::Claim claim, const std::string& reason, QString* reasonOut);
    void AcceptWaiting();
    void Admit(FileDescriptor fd);
    Peer* QuietestPeer() const;
    void DropIdle();
    void Sweep();
    void Serve(Peer* peer);
    std::int64_t Handle(const ipc::Message& message, std::string& senderBytes);
    void Drop(Peer* peer);

    Handler handler_;
    Limits limits_;
    ipc::WindowListener listener_;
    QSocketNotifier* acceptNotifier_ = nullptr;
    // Looks for idle senders while there are any, and takes up accepting
    // again after it failed.
    QTimer* sweep_ = nullptr;
    bool acceptPaused_ = false;
    std::vector<std::unique_ptr<Peer>> peers_;
    // The senders the process's descriptors leave room for.
    std::size_t descriptorRoom_ = SIZE_MAX;
};

}  // namespace tovali
