// What the windows show and edit, held apart from every widget: the two
// texts' sides, the result of the last comparison and the settings. The
// windows are views over it: they read it, call it, and repaint on the
// notices it sends its observers.
#pragma once

#include <string>
#include <vector>

#include "engine/diffengine.h"
#include "options/settingsfile.h"
#include "platform/text/stringlist.h"
#include "textcodes/textcode.h"

namespace tovali {

class Session;

enum class SideId {
    A = 0,
    B = 1
};

// Both sides, TextA's first, for the walks that treat them alike.
inline constexpr SideId kBothSides[] = {SideId::A, SideId::B};

// "TextA" or "TextB", as the windows name the sides.
inline const char* SideName(SideId id) { return id == SideId::A ? "TextA" : "TextB"; }

inline SideId OtherSide(SideId id) { return id == SideId::A ? SideId::B : SideId::A; }

// What the hide-identical view sets aside while it is on, and brings back
// when it is left.
struct SavedView {
    StringList Text;         // the full text; also the buffer of a sort
    DiffList Diffs;          // the full text's entries
    bool Modified = false;   // the pane's modified flag when the view was entered
    bool Breakless = false;  // whether its last line had no line end then
};

// One of the two texts.
struct Side {
    explicit Side(SideId id) : Id(id) {}

    const SideId Id;
    // The file the text was last read from or saved to, in the file
    // system's bytes (not necessarily UTF-8); empty for none.
    std::string Path;
    // The code of the text's last load or save; the dialogs start at it.
    TextCode Code = kCodeSjis;
    // Edits never saved that a clearing's reset of the modified flag hid;
    // kept until a completed load, save or new of the text.
    bool Unsaved = false;
    SavedView Saved;
};

// What changed about the result.
enum class ResultChange {
    Cleared,   // freed: no counts; the panes repaint when a result existed
    Compared,  // a comparison filled the lists: counts shown, panes repainted
    Read,      // a result file filled them: counts shown
};

// The views of a session. Every notice arrives after the change, except
// ResultClearing, which comes before the result is freed.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // A clearing begins: the views drop what they show of the old result,
    // in this order: the panes' modified flags (their edits kept as
    // Unsaved), the hide-identical view (left without asking, which puts the
    // full lists back), the no-colouring view, the described line.
    virtual void ResultClearing() {}
    // Repaint says whether the panes have something new to paint.
    virtual void ResultChanged(ResultChange change, bool repaint) { (void)change, (void)repaint; }
    // One step of a comparison's progress.
    virtual void ProgressStepped() {}
    // The side's file, code or unsaved flag changed.
    virtual void SideChanged(SideId id) { (void)id; }
    // The settings changed (the settings window handed back an edited
    // copy): the views apply them anew.
    virtual void OptionsChanged() {}
};

class Session {
public:
    Side A{SideId::A};
    Side B{SideId::B};
    Side& SideOf(SideId id) { return id == SideId::A ? A : B; }
    const Side& SideOf(SideId id) const { return id == SideId::A ? A : B; }

    // The result: entries of TextA and TextB in ascending LineNo.
    DiffList DiffsA;
    DiffList DiffsB;
    DiffList& Diffs(SideId id) { return id == SideId::A ? DiffsA : DiffsB; }
    const DiffList& Diffs(SideId id) const { return id == SideId::A ? DiffsA : DiffsB; }
    bool HasResult() const { return !DiffsA.empty() || !DiffsB.empty(); }

    // The one set of settings: the settings file's values, which the windows
    // show and the settings window edits. A comparison runs under its Check
    // options; files read by path are read in its CodeType.
    options::Settings Settings;
    std::string CheckDir;  // folder of the result files, with a trailing '/'

    // Observers are not owned; each removes itself before it goes.
    void AddObserver(SessionObserver* observer);
    void RemoveObserver(SessionObserver* observer);

    // Frees the result and the sides' saved entries, after telling the
    // views (ResultClearing), and then tells them it is gone.
    void ClearResults();

    // Clears the result, compares the two line lists under Settings.Check and keeps
    // the lists. Returns "" or the engine's message (a text keeping no line;
    // the result then stays cleared).
    std::string CompareLines(const LineSource& LinesA, const LineSource& LinesB, const std::string& NameA,
                             const std::string& NameB, bool ShowProgress);

    // Loads two files in Settings.CodeType and compares them. "" or the message of
    // a missing file (nothing cleared then) or of the comparison. A file
    // that cannot be read raises FileError before anything is cleared; one
    // shortened while it was compared raises it after the result was
    // cleared again.
    std::string CompareFiles(const std::string& PathA, const std::string& PathB);

    // The result file CheckDir + FileName: written from the lists ("" or the
    // failure), or read into them after a clearing ("", the missing-file or
    // the damage message; the counts show unless the file was missing).
    std::string WriteResultFile(const std::string& FileName) const;
    std::string ReadResultFile(const std::string& FileName);

    // Takes the settings an editor of a copy hands back and tells the views
    // (OptionsChanged).
    void ChangeSettings(const options::Settings& Edited);

    // The notices for changes made directly to the fields.
    void NotifySideChanged(SideId id);
    void NotifyOptionsChanged();

private:
    template <typename Notice> void Notify(Notice notice);
    std::vector<SessionObserver*> observers_;
};

}  // namespace tovali
