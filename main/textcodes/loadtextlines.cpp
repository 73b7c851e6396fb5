#include "textcodes/loadtextlines.h"

#include "textcodes/utilconvcode.h"

namespace tovali {
namespace {

TextCode ChooseCode(int code, const StringList& lines) {
    switch (code) {
    case kCodeEuc:
    case kCodeUtf8:
        return static_cast<TextCode>(code);
    case kCodeAuto:
        return CodeForDetected(DetectTextCode(lines));
    default:
        // Shift_JIS, and a code no loader knows (a damaged settings file):
        // the lines are kept as read.
        return kCodeSjis;
    }
}

}  // namespace

TextCode LoadTextLines(int code, StringList& lines, const std::string& path) {
    LoadStringListFromFile(path, lines);
    const TextCode chosen = ChooseCode(code, lines);
    try {
        // Every line over its own bytes: neither conversion makes a line
        // longer, so the file is never held twice. A line read from a file
        // holds no NUL: the first one ends the text.
        if (chosen == kCodeEuc) lines.RewriteLines(EucToSjisInPlace);
        if (chosen == kCodeUtf8) lines.RewriteLines(Utf8ToSjisInPlaceNulFree);
    } catch (const ConversionError&) {
        // The lines converted so far go too: the list holds the file as read.
        LoadStringListFromFile(path, lines);
    }
    return chosen;
}

}  // namespace tovali
