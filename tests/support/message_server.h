// A window's receiving end on a thread of its own, for tests of senders: it
// serves a listener as a window's loop would, records each message and
// answers it with its lParam plus one.
#pragma once

#include <poll.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ipc/windowmessages.h"

namespace tovali::test {

class MessageServer {
public:
    // thread_ is declared last, so the thread starts only after every other member is constructed;
    // moving it earlier would let Run use members that are not yet built.
    explicit MessageServer(ipc::WindowListener& listener) : listener_(listener), thread_([this] { Run(); }) {}
    ~MessageServer()
    {
        // Run checks the flag after each poll, which waits at most 20 ms, so join returns soon
        // after.
        stop_ = true;
        thread_.join();
    }
    std::vector<ipc::Message> Received()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A copy under the lock, so the caller can read while the thread appends.
        return received_;
    }
    int Refused() const { return refused_; }

private:
    void Run()
    {
        std::vector<std::unique_ptr<ipc::PeerConnection>> peers;
        while (!stop_) {
            std::vector<pollfd> fds{{listener_.Fd(), POLLIN, 0}};
            for (auto& p : peers) fds.push_back({p->Fd(), POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            // Accepts every pending connection until none is left or accepting fails, counting
            // refusals.
            for (;;) {
                FileDescriptor fd;
                const ipc::WindowListener::Accepted a = listener_.Accept(fd);
                if (a == ipc::WindowListener::Accepted::None || a == ipc::WindowListener::Accepted::Failed) break;
                if (a == ipc::WindowListener::Accepted::Refused) ++refused_;
                if (a == ipc::WindowListener::Accepted::Peer)
                    peers.push_back(std::make_unique<ipc::PeerConnection>(std::move(fd)));
            }
            for (std::size_t i = 0; i < peers.size();) {
                // The state is read before the messages are taken, so a peer that sent and then
                // closed still has each message recorded and answered before it is dropped.
                const bool open = peers[i]->ReadAvailable() == ipc::PeerConnection::Input::Open;
                ipc::Message m;
                while (peers[i]->NextMessage(m)) {
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        received_.push_back(m);
                    }
                    peers[i]->Reply(m.lParam + 1);
                }
                // The index moves on only for a kept peer; erasing moves the next peer into the
                // same slot.
                if (open)
                    ++i;
                else
                    peers.erase(peers.begin() + static_cast<long>(i));
            }
        }
    }

    ipc::WindowListener& listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    std::mutex mutex_;
    std::vector<ipc::Message> received_;
    std::thread thread_;
};

}  // namespace tovali::test
