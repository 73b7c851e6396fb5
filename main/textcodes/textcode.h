// The codes a text file can be read or written in.
#pragma once

namespace tovali {

// The code of a text file: the settings value CodeType, the item index of the
// code box in the open and save dialogs, and each pane's current code.
// UTF-16 codes only name file-label prefixes.
enum TextCode : int {
    kCodeAuto = 0,
    kCodeSjis = 1,
    kCodeEuc = 2,
    kCodeUtf8 = 3,
    kCodeUtf16 = 4,
    kCodeUtf16BE = 5,
};

// What code detection found in a byte text.
enum DetectedCode : int {
    kDetectUndecided = 0,
    kDetectBinary = 1,
    kDetectJisB = 2,
    kDetectJisAt = 3,
    kDetectEuc = 4,
    kDetectSjis = 5,
    kDetectEucOrSjis = 6,
    kDetectUtf16LE = 7,
    kDetectUtf16BE = 8,
    kDetectUtf8Bom = 9,
    kDetectUtf8 = 10,
};

// The loaders' reading of a detection: 4 and 6 as EUC-JP, 9 (a UTF-8
// byte-order mark) and 10 as UTF-8, everything else as Shift_JIS.
TextCode CodeForDetected(DetectedCode detected);

}  // namespace tovali
