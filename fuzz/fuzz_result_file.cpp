// The result-file reader on an arbitrary file: never a crash; a file it
// accepts, written again and read back, gives the same two lists.
#include "engine/diffengine.h"
#include "engine/enginetexts.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    const std::string dir = fuzz::ScratchDir();
    fuzz::WriteScratch("pair.ret", std::string_view(reinterpret_cast<const char*>(data), size));
    const CompareResult read = ReadResultFile(dir + "pair.ret");
    fuzz::Check(read.Msg.empty() || read.Msg == texts::kResultDamaged, "a result file reads or is damaged");
    if (!read.Msg.empty()) return 0;

    const std::string msg = WriteResultFile(dir + "again.ret", read.DiffsA, read.DiffsB);
    fuzz::Check(msg.empty(), "the lists read are written again");
    const CompareResult again = ReadResultFile(dir + "again.ret");
    fuzz::Check(again.Msg.empty() && again.DiffsA == read.DiffsA && again.DiffsB == read.DiffsB,
                "a result file written and read back gives the same lists");
    return 0;
}
