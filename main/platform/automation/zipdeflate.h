// How the zip entries this program writes are deflated.
#pragma once

#include <cstddef>

struct z_stream_s;

namespace tovali::automation {

// The input of a zip entry is deflated in blocks of this size, each on a
// thread of its own (zipdeflate.cpp); an entry no larger is one plain stream.
constexpr std::size_t kZipDeflateBlock = std::size_t(1) << 20;

// Whether the program's zip entries deflate at zlib's fastest level, in
// blocks side by side (zipdeflate.cpp): the program exports the replacements
// of zlib's deflate entries and zlib's own stand behind them. Each writer of
// .xlsx files calls it, which also keeps the replacements in every program
// that writes them.
bool ZipDeflatesFast();

// Whether the stream is one of those deflated in blocks.
bool DeflatesInBlocks(const z_stream_s* stream);

}  // namespace tovali::automation
