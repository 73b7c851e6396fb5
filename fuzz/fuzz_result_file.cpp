// The result-file reader on an arbitrary file: never a crash; a file it
// accepts, written again and read back, gives the same two lists.
#include "bench/nowindow.h"
#include "engine/diffengine.h"
#include "engine/enginetexts.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    NoWindow window;
    DiffEngine engine(window);
    engine.CheckDir = fuzz::ScratchDir();
    fuzz::WriteScratch("pair.ret", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string msg;
    engine.ReadResultFile("pair.ret", msg);
    fuzz::Check(msg.empty() || msg == texts::kResultDamaged, "a result file reads or is damaged");
    if (!msg.empty()) return 0;

    const DiffList diffsA = engine.DiffsA;
    const DiffList diffsB = engine.DiffsB;
    engine.WriteResultFile("again.ret", msg);
    fuzz::Check(msg.empty(), "the lists read are written again");
    engine.ReadResultFile("again.ret", msg);
    fuzz::Check(msg.empty() && engine.DiffsA == diffsA && engine.DiffsB == diffsB,
                "a result file written and read back gives the same lists");
    return 0;
}
