#include "textcodes/textcode.h"

namespace tovali {

TextCode CodeForDetected(DetectedCode detected)
{
    switch (detected) {
    case kDetectEuc:
    case kDetectEucOrSjis: return kCodeEuc;
    case kDetectUtf8:
    case kDetectUtf8Bom:
        // A UTF-8 byte-order mark says the text is UTF-8; read as Shift_JIS
        // it would be mojibake behind three stray bytes.
        return kCodeUtf8;
    default:
        // Undecided, binary, JIS and UTF-16 are read as they are.
        return kCodeSjis;
    }
}

}  // namespace tovali
