// A window's receiving end of window messages: it listens under the
// window's caption and runs a handler for each message on the user-interface
// thread, where the window's other events run. The sender's wait ends only
// when the handler has returned, including any box it showed; an error that
// leaves the handler is shown in the application's error box first, as for
// any other event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/ipc/windowmessages.h"

class QSocketNotifier;

namespace tovali {

class WindowMessageHost : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<std::int64_t(const ipc::Message& message)>;

    explicit WindowMessageHost(Handler handler, QObject* parent = nullptr);
    ~WindowMessageHost() override;

    // Takes the caption's name; false when another window holds it or no
    // socket can be made (reason says which). Nothing is received then: the
    // window works on without being found.
    bool Listen(const QString& caption, QString* reason = nullptr);
    // The same at an explicit socket path.
    bool ListenAt(const std::string& socketPath, QString* reason = nullptr);
    bool IsListening() const { return listener_.IsListening(); }
    const std::string& Address() const { return listener_.Address(); }

private:
    struct Peer;
    bool StartAccepting(ipc::WindowListener::Claim claim, const std::string& reason, QString* reasonOut);
    void AcceptWaiting();
    void Serve(Peer* peer);
    std::int64_t Handle(const ipc::Message& message);
    void Drop(Peer* peer);

    Handler handler_;
    ipc::WindowListener listener_;
    QSocketNotifier* acceptNotifier_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace tovali
