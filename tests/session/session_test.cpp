/*
 * Tests the order and content of the notices a Session sends to its observers while it clears a
 * result, compares two line lists, or takes changed sides and settings. A RecordingView turns each
 * notice into a word in its log and keeps the count strings, so each test checks the exact
 * sequence: clearing comes first, progress steps follow, then the two counts and a repaint.
 * Further tests cover a text that has no lines left, a failure thrown from inside an observer, and
 * the lookups of a side by its id.
 */
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "session_fixture.h"

namespace tovali {
namespace {

using testing::RecordingView;
using testing::VectorLines;

using Log = std::vector<std::string>;

TEST(SessionClearResults, TellsTheViewsFirstAndRepaintsOnlyAResult)
{
    Session session;
    RecordingView view(session);
    session.ClearResults();
    // With no result to remove, clearing still sends its notice and blank counts, but no repaint.
    EXPECT_EQ(view.log, (Log{"clearing", "countA=", "countB="}));

    view.log.clear();
    session.DiffsB = {{0, 0, kDiffAdded, 0}};
    // A result held only in a side's saved lists also counts as a result, so it brings the repaint
    // and is emptied as well.
    session.A.Saved.Diffs = {{4, 0, kDiffAdded, 0}};
    session.ClearResults();
    EXPECT_EQ(view.log, (Log{"clearing", "countA=", "countB=", "repaint"}));
    EXPECT_TRUE(session.DiffsB.empty());
    EXPECT_TRUE(session.A.Saved.Diffs.empty());
}

// Whether a result existed is decided after the views had their notice: one
// leaving the hide-identical view brings the full lists back.
TEST(SessionClearResults, DecidesOnTheRepaintAfterTheViewsLeftTheirViews)
{
    Session session;
    RecordingView view(session);
    session.A.Saved.Diffs = {{7, 3, kDiffChanged, 0}};
    // This view moves the saved list back into DiffsA while the notice is under way. A result
    // still exists after the notice, so the session repaints, then clears DiffsA too.
    view.onClearing = [&] {
        session.DiffsA = session.A.Saved.Diffs;
        session.A.Saved.Diffs.clear();
    };
    session.ClearResults();
    EXPECT_EQ(view.log, (Log{"clearing", "countA=", "countB=", "repaint"}));
    EXPECT_TRUE(session.DiffsA.empty());

    view.log.clear();
    session.DiffsA = {{0, 0, kDiffAdded, 0}};
    // Here the view empties the only list during the notice, so nothing is left to repaint away.
    view.onClearing = [&] { session.DiffsA.clear(); };
    session.ClearResults();
    EXPECT_EQ(view.Count("repaint"), 0);
}

TEST(SessionCompareLines, ClearsFirstAndEndsWithCountsAndRepaint)
{
    Session session;
    RecordingView view(session);
    // Comparing a, b with a, c, d gives one line on side A (b) and two on side B (c and d). The
    // progress flag set to true gives eleven progress steps for this input.
    EXPECT_EQ(session.CompareLines(VectorLines({"a", "b"}), VectorLines({"a", "c", "d"}), "A", "B", true), "");
    ASSERT_GE(view.log.size(), 5u);
    EXPECT_EQ(view.log.front(), "clearing");
    // These are the last four log entries: the final progress step, then the two counts, then the
    // repaint.
    const Log tail(view.log.end() - 4, view.log.end());
    EXPECT_EQ(tail, (Log{"progress", "countA=1行", "countB=2行", "repaint"}));
    EXPECT_EQ(view.progress, 11);

    Session quiet;
    RecordingView silent(quiet);
    // With the progress flag false the same kind of comparison sends no progress steps.
    quiet.CompareLines(VectorLines({"a"}), VectorLines({"b"}), "A", "B", false);
    EXPECT_EQ(silent.progress, 0);
}

TEST(SessionCompareLines, ShowsTheCountsOfEachResult)
{
    Session session;
    RecordingView view(session);
    // The empty line in A does not show up in the count: A counts 1 line and B counts 2.
    session.CompareLines(VectorLines({"a", "", "b", "c"}), VectorLines({"a", "x", "y", "c"}), "TextA", "TextB", false);
    EXPECT_EQ(view.countA, "1行");
    EXPECT_EQ(view.countB, "2行");
    session.CompareLines(VectorLines({"a"}), VectorLines({"a"}), "TextA", "TextB", false);
    EXPECT_EQ(view.countA, "0行");
    EXPECT_EQ(view.countB, "0行");
}

// The clearing repainted the old result away; nothing more is painted and no
// count is shown.
TEST(SessionCompareLines, StopsWithTheMessageOfATextThatKeepsNoLine)
{
    Session session;
    RecordingView view(session);
    session.DiffsA = {{1, 1, kDiffAdded, 0}};
    // The only line of B is blanks, so the comparison stops after three progress steps. The
    // message is the no-data text followed by the name given for B. The one repaint comes from
    // clearing the earlier result.
    EXPECT_EQ(session.CompareLines(VectorLines({"x", "y"}), VectorLines({"  "}), "TextA", "TextB", true),
              "データがありませんTextB");
    EXPECT_FALSE(session.HasResult());
    EXPECT_EQ(view.progress, 3);
    EXPECT_EQ(view.countA, "");
    EXPECT_EQ(view.countB, "");
    EXPECT_EQ(view.Count("repaint"), 1);
}

// A comparison that fails half way has cleared the result first and keeps
// nothing of its own.
TEST(SessionCompareLines, ThatFailsLeavesTheResultCleared)
{
    Session session;
    RecordingView view(session);
    session.DiffsA = {{1, 1, kDiffAdded, 0}};
    // This observer throws on its eleventh progress step. The exception leaves CompareLines, so
    // the test shows what state the session is left in.
    struct Failing : SessionObserver {
        void ProgressStepped() override
        {
            if (++steps == 11) throw std::bad_alloc();
        }
        int steps = 0;
    } failing;
    session.AddObserver(&failing);
    EXPECT_THROW(session.CompareLines(VectorLines({"a"}), VectorLines({"b"}), "A", "B", true), std::bad_alloc);
    session.RemoveObserver(&failing);
    EXPECT_FALSE(session.HasResult());
    // The result was cleared once at the start, and no counts were set afterwards.
    EXPECT_EQ(view.Count("clearing"), 1);
    EXPECT_EQ(view.countA, "");
}

TEST(Session, TellsOfChangedSidesAndOptions)
{
    Session session;
    RecordingView view(session);
    session.A.Path = "/tmp/\x83\x65\x83\x58\x83\x67.txt";
    session.NotifySideChanged(SideId::A);
    session.NotifySideChanged(SideId::B);
    session.NotifyOptionsChanged();
    EXPECT_EQ(view.log, (Log{"sideA", "sideB", "options"}));
}

// The settings handed back by an editor of a copy are the session's, the
// views hear of them, and the next comparison runs under them.
TEST(Session, TakesChangedSettingsAndTellsTheViews)
{
    Session session;
    RecordingView view(session);
    // The edits are made on a copy, and the session takes them only through ChangeSettings, which
    // sends one "options" notice.
    options::Settings edited = session.Settings;
    edited.Check.Text = true;
    edited.CodeType = kCodeEuc;
    session.ChangeSettings(edited);
    EXPECT_EQ(session.Settings, edited);
    EXPECT_EQ(view.log, (Log{"options"}));
    view.log.clear();
    // The test's own message ties Check.Text to ignoring letter case, so "word" and "WORD" count
    // as the same line and there is no result.
    EXPECT_EQ(session.CompareLines(VectorLines({"same", "word"}), VectorLines({"same", "WORD"}), "A", "B", false), "");
    EXPECT_FALSE(session.HasResult()) << "letter case ignored";
}

TEST(Session, LooksTheSidesUpByTheirId)
{
    Session session;
    // SideOf and Diffs return references to the session's own members, so comparing addresses
    // proves no copy is made.
    EXPECT_EQ(&session.SideOf(SideId::A), &session.A);
    EXPECT_EQ(&session.SideOf(SideId::B), &session.B);
    EXPECT_EQ(&session.Diffs(SideId::B), &session.DiffsB);
    EXPECT_EQ(OtherSide(SideId::A), SideId::B);
    EXPECT_STREQ(SideName(SideId::B), "TextB");
}

}  // namespace
}  // namespace tovali
