// The .xlsx writer zips through the system's minizip, which asks zlib for its
// default deflate level. On a sheet of a million rows that level spends about
// as long compressing as the rows take to write; the fastest level takes
// under half of that, for a file about two fifths larger (a file the
// spreadsheet application opens from the cache folder once). The writer takes no level, so the
// program stands in for zlib's entry that starts a deflate stream: a raw
// stream (the kind zip entries hold) asked for at the default level gets the
// fastest one; every other request reaches zlib unchanged. The definition
// counts only because the automation library's link option puts it among the
// program's exported symbols, where the shared libraries find it first.
#include "platform/automation/zipdeflate.h"

#include <dlfcn.h>
#include <zlib.h>

namespace {

using DeflateInit2 = int (*)(z_streamp, int, int, int, int, int, const char*, int);

// zlib's own entry, behind the program's.
DeflateInit2 ZlibDeflateInit2()
{
    static const auto real = reinterpret_cast<DeflateInit2>(::dlsym(RTLD_NEXT, "deflateInit2_"));
    return real;
}

}  // namespace

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel, int strategy,
                             const char* version, int streamSize)
{
    const DeflateInit2 real = ZlibDeflateInit2();
    if (!real) return Z_STREAM_ERROR;
    // Negative window bits: a raw stream without zlib's header.
    if (level == Z_DEFAULT_COMPRESSION && windowBits < 0) level = Z_BEST_SPEED;
    return real(stream, level, method, windowBits, memLevel, strategy, version, streamSize);
}

namespace tovali::automation {

bool ZipDeflatesFast()
{
    const DeflateInit2 ours = &deflateInit2_;
    return ZlibDeflateInit2() && reinterpret_cast<DeflateInit2>(::dlsym(RTLD_DEFAULT, "deflateInit2_")) == ours;
}

}  // namespace tovali::automation
