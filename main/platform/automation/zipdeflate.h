// The deflate level of the zip entries this program writes.
#pragma once

namespace tovali::automation {

// Whether the program's zip entries deflate at zlib's fastest level
// (zipdeflate.cpp): the program exports the replacement of zlib's entry and
// zlib's own stands behind it. Each writer of .xlsx files calls it, which
// also keeps the replacement in every program that writes them.
bool ZipDeflatesFast();

}  // namespace tovali::automation
