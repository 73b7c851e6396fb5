// The row parser: lexical kinds only. The pane keeps no syntax state across
// rows (it has no comments or strings that span lines), so every row begins
// in state 0.
#include "platform/editor/celllayout.h"
#include "platform/editor/teditor.h"

namespace tovali {

namespace {

// Scripts of double-byte characters; a run of one script is one word token.
enum class Script {
    Symbol,
    Latin,
    Foreign,
    Hiragana,
    Katakana,
    Kanji
};

// Leads 0x81 to 0x84 are split by trail byte and every other lead is classed by the lead alone;
// the trail byte is not checked to be valid.
Script ScriptOf(unsigned char lead, unsigned char trail)
{
    switch (lead) {
    case 0x81:
    case 0x87: return Script::Symbol;
    case 0x82:
        if ((trail >= 0x4F && trail <= 0x58) || (trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A))
            return Script::Latin;
        return trail >= 0x9F && trail <= 0xF1 ? Script::Hiragana : Script::Symbol;
    case 0x83:
        if (trail >= 0x40 && trail <= 0x96) return Script::Katakana;
        return trail >= 0x9F && trail <= 0xD6 ? Script::Foreign : Script::Symbol;
    case 0x84: return trail >= 0x40 && trail <= 0x91 ? Script::Foreign : Script::Symbol;
    default: break;
    }
    // These leads give Kanji whatever the trail byte.
    if ((lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) || lead == 0xED || lead == 0xEE ||
        lead >= 0xFA)
        return Script::Kanji;
    return Script::Symbol;
}

bool IsWordByte(unsigned char c)
{
    // Digits count as word bytes so a word may go on with them; a token that starts with a digit
    // is a Number, since Next tests digits first. "a1b" is one Word, while "1ab" gives the Number
    // "1" and then the Word "ab".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// Returns the first position that fails pred, or the row's end; callers begin at a byte that
// passes, so each run holds at least that byte.
template <typename Pred> std::size_t RunOf(std::string_view row, std::size_t pos, Pred pred)
{
    while (pos < row.size() && pred(static_cast<unsigned char>(row[pos]))) ++pos;
    return pos;
}

// Takes whole two-byte characters while they stay in one script. A lead byte with no trail, or a
// change of script, ends the run. Example: two Hiragana characters followed by a Katakana one end
// the run 4 bytes on.
std::size_t DoubleByteRun(std::string_view row, std::size_t pos, Script script)
{
    while (pos + 1 < row.size() && editor::IsLead(static_cast<unsigned char>(row[pos])) &&
           ScriptOf(static_cast<unsigned char>(row[pos]), static_cast<unsigned char>(row[pos + 1])) == script)
        pos += 2;
    return pos;
}

}  // namespace

// The editor is not used.
TEditorRowParser::TEditorRowParser(const TEditor&) {}

void TEditorRowParser::Start(std::string_view row, int)
{
    row_ = row;
    // The state argument is ignored.
    pos_ = 0;
}

TEditorToken TEditorRowParser::Next()
{
    // At the end, every further call returns an End token at the row's length with empty text.
    if (pos_ >= row_.size()) return {TokenKind::End, static_cast<int>(row_.size()), {}};
    std::size_t start = pos_;
    unsigned char c = static_cast<unsigned char>(row_[start]);
    int kind;
    std::size_t end = start + 1;
    if (c == '\t') {
        kind = TokenKind::Tab;
    } else if (editor::IsLead(c) && start + 1 < row_.size()) {
        Script script = ScriptOf(c, static_cast<unsigned char>(row_[start + 1]));
        // Each double-byte symbol is a token of its own, while other scripts join into runs.
        if (script == Script::Symbol) {
            kind = TokenKind::DoubleByteSymbol;
            end = start + 2;
        } else {
            kind = TokenKind::DoubleByteWord;
            end = DoubleByteRun(row_, start, script);
        }
    } else if (c == ' ') {
        kind = TokenKind::Blank;
        end = RunOf(row_, start, [](unsigned char b) { return b == ' '; });
    } else if (IsDigit(c)) {
        kind = TokenKind::Number;
        end = RunOf(row_, start, IsDigit);
    } else if (IsWordByte(c)) {
        kind = TokenKind::Word;
        end = RunOf(row_, start, IsWordByte);
    } else if (IsHalfWidthKana(c)) {
        kind = TokenKind::HalfWidthKana;
        end = RunOf(row_, start, IsHalfWidthKana);
    } else if (c < 0x20 || c == 0x7F) {
        kind = TokenKind::Control;
    } else if (c < 0x80) {
        kind = TokenKind::Symbol;
    } else {
        kind = TokenKind::InvalidByte;
    }
    pos_ = end;
    // The token's text is a view into the row handed to Start.
    return {kind, static_cast<int>(start), row_.substr(start, end - start)};
}

}  // namespace tovali
