// A pane in the fixed-grid face, shown offscreen, for the editor tests.
#pragma once

#include "platform/editor/teditor.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovali::test {

// Shift_JIS bytes of a few characters, spelled out so that the tests do not
// lean on the converter they sit on.
inline const std::string kA = "\x82\xa0";      // あ
inline const std::string kI = "\x82\xa2";      // い
inline const std::string kU = "\x82\xa4";      // う
inline const std::string kNichi = "\x93\xfa";  // 日
inline const std::string kHon = "\x96\x7b";    // 本
inline const std::string kWideSpace = "\x81\x40";
inline const std::string kSo = "\x83\x5c";  // ソ: its second byte is a backslash

class EditorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        editor = std::make_unique<TEditor>();
        editor->SetFontName(QStringLiteral("Noto Sans Mono CJK JP"));
        editor->SetFontPixelHeight(14);
        editor->SetScrollBars(TScrollStyle::ssNone);
        editor->resize(400, 300);
        editor->show();
        QApplication::processEvents();
    }

    void SetLines(const std::vector<std::string>& lines)
    {
        editor->Lines().Assign(lines);
        editor->SetModified(false);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < editor->Lines().Count(); ++i) lines.push_back(editor->Lines().Strings(i));
        return lines;
    }

    void Type(const char* ascii) { QTest::keyClicks(editor.get(), QString::fromLatin1(ascii)); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor.get(), key, modifiers);
    }

    // Japanese arrives as an input method's commit, as on a real desktop.
    void Commit(const QString& text)
    {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor.get(), &event);
    }

    QImage Grab() { return editor->viewport()->grab().toImage(); }

    // The client point in the middle of a cell.
    QPoint CellCenter(int row, int col) const
    {
        return QPoint(editor->TextLeft() + col * editor->CellWidth() + editor->CellWidth() / 2,
                      editor->RowTop(row) + editor->RowHeight() / 2);
    }

    std::unique_ptr<TEditor> editor;
};

}  // namespace tovali::test
