// The row parser of a pane: a row's stored text split into tokens.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovali {

class TEditor;

// The row parser: splits a row's stored text (tabs not expanded) into tokens.
// Tabs and double-byte symbols (the full-width space 81 40 among them) are
// always tokens of their own; the other kinds group runs of like characters.
namespace TokenKind {
inline constexpr int End = 0;                // the row is exhausted
inline constexpr int Word = 1;               // ASCII letters, digits and '_', not starting with a digit
inline constexpr int Number = 2;             // a run of ASCII digits
inline constexpr int Blank = 3;              // a run of blanks (0x20)
inline constexpr int Symbol = 4;             // one ASCII punctuation character
inline constexpr int HalfWidthKana = 6;      // a run of bytes A1-DF
inline constexpr int DoubleByteWord = 7;     // a run of double-byte characters of one script
inline constexpr int Control = 8;            // one control byte other than the tab
inline constexpr int Tab = 9;                // one tab byte
inline constexpr int InvalidByte = 11;       // one byte that starts no character (or a cut lead byte)
inline constexpr int DoubleByteSymbol = 12;  // one double-byte symbol character, two bytes
}  // namespace TokenKind

struct TEditorToken {
    int Kind = TokenKind::End;
    int Offset = 0;         // byte offset in the row
    std::string_view Text;  // a view into the row given to Start
};

class TEditorRowParser {
public:
    // Takes the pane's colouring settings; the pane itself is not kept.
    explicit TEditorRowParser(const TEditor& pane);
    // The row must outlive the tokens taken from it. State is the parse state
    // in which the row begins (TEditor::RowParseState).
    void Start(std::string_view row, int state = 0);
    TEditorToken Next();
    int State() const { return 0; }

private:
    std::string_view row_;
    std::size_t pos_ = 0;
};

}  // namespace tovali
