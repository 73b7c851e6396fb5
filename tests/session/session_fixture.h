// A view of a session that records every notice as a word, in order, and
// keeps the counts as the main window's status bar would show them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/enginetexts.h"
#include "session/session.h"

namespace tovali::testing {

// Each call to ResultChanged logs the two count words and then "repaint" when asked, so tests can
// compare whole sequences of notices.
class RecordingView : public SessionObserver {
public:
    // The view registers itself on construction and unregisters on destruction, so the session
    // must outlive it. Copying is deleted because a copy would unregister a view it never
    // registered.
    explicit RecordingView(Session& session) : session_(session) { session_.AddObserver(this); }
    ~RecordingView() override { session_.RemoveObserver(this); }
    RecordingView(const RecordingView&) = delete;
    RecordingView& operator=(const RecordingView&) = delete;

    void ResultClearing() override
    {
        log.push_back("clearing");
        if (onClearing) onClearing();
    }
    void ResultChanged(ResultChange change, bool repaint) override
    {
        // A Cleared change blanks both counts. Any other change shows the current sizes of the
        // session's lists through LineCount, for example "2行".
        const bool shown = change != ResultChange::Cleared;
        countA = shown ? texts::LineCount(session_.DiffsA.size()) : "";
        countB = shown ? texts::LineCount(session_.DiffsB.size()) : "";
        log.push_back("countA=" + countA);
        log.push_back("countB=" + countB);
        if (repaint) log.push_back("repaint");
    }
    void ProgressStepped() override
    {
        ++progress;
        log.push_back("progress");
    }
    void SideChanged(SideId id) override { log.push_back(id == SideId::A ? "sideA" : "sideB"); }
    void OptionsChanged() override { log.push_back("options"); }

    // Counts only the log entries equal to word as a whole, so "countA=" does not match
    // "countA=1行".
    int Count(const std::string& word) const
    {
        int n = 0;
        for (const std::string& w : log) n += w == word;
        return n;
    }

    std::vector<std::string> log;
    std::string countA;
    std::string countB;
    int progress = 0;
    // onClearing runs after "clearing" is logged, so a test can change the session while the
    // notice is under way.
    std::function<void()> onClearing;

private:
    Session& session_;
};

}  // namespace tovali::testing
