// Code detection on arbitrary bytes: never a crash, and the detection over a
// line list equals the detection over the list's joined text.
#include "fuzz_support.h"
#include "platform/text/stringlist.h"
#include "textcodes/textcode.h"
#include "textcodes/utilconvcode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DetectedCode whole = DetectTextCode(text);
    fuzz::Check(whole >= kDetectUndecided && whole <= kDetectUtf8, "a detection is one of the known codes");
    const TextCode loaded = CodeForDetected(whole);
    fuzz::Check(loaded == kCodeSjis || loaded == kCodeEuc || loaded == kCodeUtf8, "a load reads one of three codes");

    StringList lines;
    lines.AssignText(std::string(text));
    fuzz::Check(DetectTextCode(lines) == DetectTextCode(JoinedText(lines)),
                "detection over the lines equals detection over their joined text");
    return 0;
}
