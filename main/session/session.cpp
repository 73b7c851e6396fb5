/*
 * Keeps the comparison result and the settings for the windows, and tells the registered observers
 * of each change. Each comparison or result-file read first clears the result through
 * ClearResults, which sends ResultClearing before freeing and ResultChanged after. The comparison
 * or read then fills DiffsA and DiffsB and sends its own ResultChanged. Notices go to a copy of
 * the observer list.
 */
#include "session/session.h"

#include <algorithm>

#include "engine/enginetexts.h"

namespace tovali {

void Session::AddObserver(SessionObserver* observer) { observers_.push_back(observer); }

void Session::RemoveObserver(SessionObserver* observer)
{
    // Erase-remove drops every registration of the observer, so one added twice goes with a single
    // call.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// A copy of the list, so that an observer may come or go during a notice.
template <typename Notice> void Session::Notify(Notice notice)
{
    const std::vector<SessionObserver*> observers = observers_;
    for (SessionObserver* observer : observers) notice(*observer);
}

void Session::ClearResults()
{
    Notify([](SessionObserver& o) { o.ResultClearing(); });
    // Decided only now: leaving the hide-identical view brought the full
    // lists back.
    const bool resultExisted = HasResult();
    DiffsA = {};
    DiffsB = {};
    A.Saved.Diffs = {};
    B.Saved.Diffs = {};
    Notify([&](SessionObserver& o) { o.ResultChanged(ResultChange::Cleared, resultExisted); });
}

std::string Session::CompareLines(const LineSource& LinesA, const LineSource& LinesB, const std::string& NameA,
                                  const std::string& NameB, bool ShowProgress)
{
    ClearResults();
    ProgressStep progress;
    // Stays default without ShowProgress; otherwise each engine step reaches the observers as
    // ProgressStepped.
    if (ShowProgress) progress = [this] { Notify([](SessionObserver& o) { o.ProgressStepped(); }); };
    CompareResult result = tovali::CompareLines(LinesA, LinesB, Settings.Check, NameA, NameB, progress);
    // On an engine message the lists stay as ClearResults left them, and no Compared notice goes
    // out.
    if (!result.Msg.empty()) return result.Msg;
    DiffsA = std::move(result.DiffsA);
    DiffsB = std::move(result.DiffsB);
    Notify([](SessionObserver& o) { o.ResultChanged(ResultChange::Compared, true); });
    return {};
}

std::string Session::CompareFiles(const std::string& PathA, const std::string& PathB)
{
    StringList linesA;
    StringList linesB;
    if (std::string msg = LoadFilePair(Settings.CodeType, PathA, PathB, linesA, linesB); !msg.empty()) return msg;
    std::string msg = CompareLines(linesA, linesB, PathA, PathB, false);
    if (PairShortened(linesA, linesB)) {
        // What was compared is not what the files hold: no result is kept.
        ClearResults();
        CheckPairNotShortened(linesA, linesB, PathA, PathB);
    }
    return msg;
}

std::string Session::WriteResultFile(const std::string& FileName) const
{
    // CheckDir carries its trailing '/', so FileName is appended as it stands.
    return tovali::WriteResultFile(CheckDir + FileName, DiffsA, DiffsB);
}

std::string Session::ReadResultFile(const std::string& FileName)
{
    ClearResults();
    CompareResult read = tovali::ReadResultFile(CheckDir + FileName);
    DiffsA = std::move(read.DiffsA);
    DiffsB = std::move(read.DiffsB);
    // The lists are taken even when reading failed. Only a missing file sends no notice and leaves
    // the counts hidden; a damaged one still reports Read.
    if (read.Msg != texts::kResultMissing)
        Notify([](SessionObserver& o) { o.ResultChanged(ResultChange::Read, false); });
    return read.Msg;
}

void Session::ChangeSettings(const options::Settings& Edited)
{
    Settings = Edited;
    NotifyOptionsChanged();
}

void Session::NotifySideChanged(SideId id)
{
    Notify([id](SessionObserver& o) { o.SideChanged(id); });
}

void Session::NotifyOptionsChanged()
{
    Notify([](SessionObserver& o) { o.OptionsChanged(); });
}

}  // namespace tovali
