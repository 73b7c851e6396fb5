#include "textcodes/textcode.h"

namespace tovali {

TextCode CodeForDetected(DetectedCode detected) {
    switch (detected) {
    case kDetectEuc:
    case kDetectEucOrSjis:
        return kCodeEuc;
    case kDetectUtf8:
        return kCodeUtf8;
    default:
        // Undecided, binary, JIS, UTF-16 and UTF-8 with a mark are all read
        // as they are.
        return kCodeSjis;
    }
}

}  // namespace tovali
