// The zip entries of a written workbook deflate at zlib's fastest level, in
// blocks side by side once an entry is larger than one, as the program's
// replacements of zlib's entries ask for it; the stream they make inflates
// to the bytes given, whatever the caller's buffers.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation/spreadsheetmodel.h"
#include "platform/automation/xlsxfile.h"
#include "platform/automation/zipdeflate.h"
#include "support/temp_dir.h"
#include "support/xlsx_reader.h"

namespace automation = tovali::automation;

namespace {

// The size a raw deflate stream of text takes at level, as a zip entry
// holds it.
std::size_t RawDeflatedSize(const std::string& text, int level)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, uLong(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// The compressed bytes of an entry, found by its local header; empty when
// the file has no such entry.
std::string StoredData(const std::string& zip, const std::string& entry)
{
    std::size_t at = 0;
    while (at + 30 <= zip.size() && zip.compare(at, 4, "PK\3\4") == 0) {
        const std::size_t compressed = Little(zip, at + 18, 4);
        const std::size_t nameLength = Little(zip, at + 26, 2);
        const std::size_t extraLength = Little(zip, at + 28, 2);
        const std::size_t data = at + 30 + nameLength + extraLength;
        if (zip.compare(at + 30, nameLength, entry) == 0) return zip.substr(data, compressed);
        at = data + compressed;
    }
    return {};
}

// The compressed size of an entry, from its local header; 0 when the file
// has no such entry.
std::size_t StoredSize(const std::string& zip, const std::string& entry) { return StoredData(zip, entry).size(); }

// A raw deflate stream inflated; the stream must end with its last block
// and nothing after it.
std::string RawInflated(const std::string& deflated)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = uInt(deflated.size());
    std::string out;
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the last block";
    inflateEnd(&stream);
    return out;
}

// Text like a sheet's rows, which deflates about as a sheet does.
std::string SheetLikeText(std::size_t size)
{
    std::string text;
    text.reserve(size + 100);
    for (unsigned row = 1; text.size() < size; ++row)
        text += "<row r=\"" + std::to_string(row) + "\"><c r=\"B" + std::to_string(row) +
                "\" t=\"inlineStr\"><is><t>line " + std::to_string(row * 7919u % 10007u) + " of the text " +
                std::to_string(row * 104729u % 65521u) + "</t></is></c></row>";
    text.resize(size);
    return text;
}

// How a caller feeds a stream: the input in pieces of InPiece bytes, each
// given with Z_NO_FLUSH until taken, an output buffer of OutBuffer bytes
// emptied whenever it is full, then Z_FINISH until the stream ends. minizip
// gives 16 kB pieces to a 64 kB buffer.
struct Feeding {
    const char* Name;
    std::size_t Size;
    std::size_t InPiece;
    std::size_t OutBuffer;
};

// The stream at the default level the zip entries ask for, fed as the
// caller does; every call's result is zlib's for that call.
std::string DeflatedAsFed(const std::string& text, const Feeding& feeding, bool& inBlocks)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    inBlocks = automation::DeflatesInBlocks(&stream);
    std::vector<unsigned char> buffer(feeding.OutBuffer);
    std::string out;
    const auto take = [&] {
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        stream.next_out = buffer.data();
        stream.avail_out = uInt(buffer.size());
    };
    stream.next_out = buffer.data();
    stream.avail_out = uInt(buffer.size());
    for (std::size_t at = 0; at < text.size(); at += feeding.InPiece) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        stream.avail_in = uInt(std::min(feeding.InPiece, text.size() - at));
        while (stream.avail_in > 0) {
            if (stream.avail_out == 0) take();
            const int result = deflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK) {
                ADD_FAILURE() << "Z_NO_FLUSH gave " << result;
                deflateEnd(&stream);
                return out;
            }
        }
    }
    for (int result = Z_OK; result != Z_STREAM_END;) {
        if (stream.avail_out == 0) take();
        result = deflate(&stream, Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END) {
            ADD_FAILURE() << "Z_FINISH gave " << result;
            break;
        }
    }
    take();
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END) << "a finished stream stays finished";
    EXPECT_EQ(stream.total_in, text.size());
    EXPECT_EQ(stream.total_out, out.size());
    EXPECT_EQ(deflateEnd(&stream), Z_OK);
    return out;
}

constexpr std::size_t kBlock = automation::kZipDeflateBlock;

const Feeding kFeedings[] = {
    {"an empty entry", 0, 16384, 65536},
    {"smaller than a block", 100000, 16384, 65536},
    {"exactly a block", kBlock, 16384, 65536},
    {"a block and a byte", kBlock + 1, 16384, 65536},
    {"many blocks as minizip feeds them", 9 * kBlock + 12345, 16384, 65536},
    {"many blocks given at once", 9 * kBlock + 12345, 9 * kBlock + 12345, 65536},
    {"many blocks into a small buffer", 3 * kBlock + 7, 16384, 7},
    {"a byte of room at a time", 300000, 4096, 1},
    {"blocks a byte at a time", 2 * kBlock + 3, 1, 65536},
};

using AutomationZipTest = tovali::TempDirTest;

TEST_F(AutomationZipTest, TheProgramCarriesTheFastDeflate) { EXPECT_TRUE(automation::ZipDeflatesFast()); }

TEST_F(AutomationZipTest, ASheetDeflatesAtTheFastestLevel)
{
    automation::WorkbookModel book;
    automation::SheetModel& sheet = book.Sheets.front();
    for (int row = 0; row < 2000; ++row)
        sheet.SetValue(automation::Area{row, 1, row, 1}, "line " + std::to_string(row * 7919 % 10007) + " of the text");
    const std::string path = dir_ + "/book.xlsx";
    automation::WriteXlsxFile(book, path);

    std::ifstream in(path, std::ios::binary);
    const std::string zip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string entry = "xl/worksheets/sheet1.xml";
    const std::string xml = tovali::test::UnzipEntry(path, entry);
    ASSERT_FALSE(xml.empty());
    const std::size_t fastest = RawDeflatedSize(xml, Z_BEST_SPEED);
    // The sheet tells the levels apart, or the comparison proves nothing.
    ASSERT_NE(fastest, RawDeflatedSize(xml, 6));
    EXPECT_EQ(StoredSize(zip, entry), fastest);
}

TEST(AutomationZipDeflate, EveryFeedingInflatesToItsInput)
{
    for (const Feeding& feeding : kFeedings) {
        SCOPED_TRACE(feeding.Name);
        const std::string text = SheetLikeText(feeding.Size);
        bool inBlocks = false;
        const std::string deflated = DeflatedAsFed(text, feeding, inBlocks);
        EXPECT_TRUE(inBlocks);
        EXPECT_TRUE(RawInflated(deflated) == text);
        // What fits in one block is the single stream zlib makes at the
        // fastest level; a larger input costs little more than that.
        const std::size_t single = RawDeflatedSize(text, Z_BEST_SPEED);
        if (feeding.Size <= kBlock) {
            EXPECT_EQ(deflated.size(), single);
        } else {
            EXPECT_LT(double(deflated.size()), double(single) * 1.01);
        }
    }
}

// A sync flush gives out all that was given in, on a byte boundary, within
// a block and at a block's end; what follows still refers back to it.
TEST(AutomationZipDeflate, ASyncFlushGivesOutAllInput)
{
    const std::string text = SheetLikeText(3 * kBlock);
    for (const std::size_t cut : {std::size_t(1000), kBlock, kBlock + kBlock / 2}) {
        SCOPED_TRACE(cut);
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string out(deflateBound(&stream, uLong(text.size())) + 1024, '\0');
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = uInt(cut);
        EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
        EXPECT_EQ(stream.avail_in, 0u);
        const std::string flushed = out.substr(0, stream.total_out);
        z_stream inflater{};
        ASSERT_EQ(inflateInit2(&inflater, -MAX_WBITS), Z_OK);
        std::string first(cut, '\0');
        inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(flushed.data()));
        inflater.avail_in = uInt(flushed.size());
        inflater.next_out = reinterpret_cast<Bytef*>(first.data());
        inflater.avail_out = uInt(first.size() + 0);
        EXPECT_EQ(inflate(&inflater, Z_SYNC_FLUSH), Z_OK);
        EXPECT_EQ(inflater.avail_out, 0u);
        EXPECT_TRUE(first == text.substr(0, cut));
        inflateEnd(&inflater);
        stream.avail_in = uInt(text.size() - cut);
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        out.resize(stream.total_out);
        EXPECT_EQ(deflateEnd(&stream), Z_OK);
        EXPECT_TRUE(RawInflated(out) == text);
    }
}

// A call that cannot be made, or makes no progress, answers as zlib's own
// stream answers the same call.
struct Misuse {
    const char* Name;
    std::size_t Size;  // input given first, with Z_NO_FLUSH
    bool Finish;       // then finished
    int (*Call)(z_stream&);
};

const Misuse kMisuses[] = {
    {"no output buffer", 1000, false,
     [](z_stream& s) {
         s.next_out = nullptr;
         return deflate(&s, Z_NO_FLUSH);
     }},
    {"no room for output", 1000, false,
     [](z_stream& s) {
         s.avail_out = 0;
         return deflate(&s, Z_NO_FLUSH);
     }},
    {"no input, no flush", 1000, false, [](z_stream& s) { return deflate(&s, Z_NO_FLUSH); }},
    {"an unknown flush", 1000, false, [](z_stream& s) { return deflate(&s, 99); }},
    {"input after the end", 1000, true,
     [](z_stream& s) {
         static Bytef more[] = "more";
         s.next_in = more;
         s.avail_in = 4;
         return deflate(&s, Z_FINISH);
     }},
    {"no flush after the end", 1000, true, [](z_stream& s) { return deflate(&s, Z_NO_FLUSH); }},
    {"ended before the end", 1000, false, [](z_stream& s) { return deflateEnd(&s); }},
    {"ended before the end, blocks out", 3 * kBlock, false, [](z_stream& s) { return deflateEnd(&s); }},
    {"ended unused", 0, false, [](z_stream& s) { return deflateEnd(&s); }},
};

int MisuseResult(const Misuse& misuse, int level, bool& inBlocks)
{
    static const std::string text = SheetLikeText(3 * kBlock);
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    inBlocks = automation::DeflatesInBlocks(&stream);
    std::string out(deflateBound(&stream, uLong(text.size())) + 1024, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (misuse.Size > 0) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = uInt(misuse.Size);
        EXPECT_EQ(deflate(&stream, Z_NO_FLUSH), Z_OK);
        EXPECT_EQ(stream.avail_in, 0u);
    }
    if (misuse.Finish) {
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    }
    const int result = misuse.Call(stream);
    if (stream.state) deflateEnd(&stream);
    return result;
}

TEST(AutomationZipDeflate, MisusesAnswerAsZlib)
{
    for (const Misuse& misuse : kMisuses) {
        SCOPED_TRACE(misuse.Name);
        bool inBlocks = true;
        const int zlib = MisuseResult(misuse, Z_BEST_SPEED, inBlocks);
        EXPECT_FALSE(inBlocks);
        const int ours = MisuseResult(misuse, Z_DEFAULT_COMPRESSION, inBlocks);
        EXPECT_TRUE(inBlocks);
        EXPECT_EQ(ours, zlib);
    }
}

// Streams zlib's own deflates: those with a header, and raw ones at a level
// asked for.
TEST(AutomationZipDeflate, OtherStreamsAreZlibs)
{
    const struct {
        int Level;
        int WindowBits;
    } kOthers[] = {{Z_DEFAULT_COMPRESSION, MAX_WBITS}, {Z_DEFAULT_COMPRESSION, MAX_WBITS + 16}, {6, -MAX_WBITS}};
    for (const auto& other : kOthers) {
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, other.Level, Z_DEFLATED, other.WindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        EXPECT_FALSE(automation::DeflatesInBlocks(&stream)) << other.Level << " " << other.WindowBits;
        EXPECT_EQ(deflateEnd(&stream), Z_OK);
    }
}

// A sheet of several blocks goes into the file in blocks, and the file
// holds the sheet's rows whole.
TEST_F(AutomationZipTest, ALargeSheetDeflatesInBlocks)
{
    automation::WorkbookModel book;
    automation::SheetModel& sheet = book.Sheets.front();
    constexpr int kRows = 40000;
    for (int row = 0; row < kRows; ++row)
        sheet.SetValue(automation::Area{row, 1, row, 1}, "line " + std::to_string(row * 7919 % 10007) + " of the text");
    const std::string path = dir_ + "/book.xlsx";
    automation::WriteXlsxFile(book, path);

    EXPECT_EQ(std::system(("unzip -tq '" + path + "' >/dev/null 2>&1").c_str()), 0) << "the checksums hold";
    std::ifstream in(path, std::ios::binary);
    const std::string zip{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string entry = "xl/worksheets/sheet1.xml";
    const std::string xml = tovali::test::UnzipEntry(path, entry);
    ASSERT_GT(xml.size(), 2 * kBlock);
    const std::string stored = StoredData(zip, entry);
    EXPECT_TRUE(RawInflated(stored) == xml);
    // Not the single stream: the blocks are in use.
    EXPECT_NE(stored.size(), RawDeflatedSize(xml, Z_BEST_SPEED));
    const tovali::test::XlsxSheet read = tovali::test::ReadXlsx(path);
    ASSERT_EQ(read.Cells.size(), std::size_t(kRows));
    EXPECT_EQ(read.Cells.at("B1").Text, "line 0 of the text");
    EXPECT_EQ(read.Cells.at("B" + std::to_string(kRows)).Text,
              "line " + std::to_string((kRows - 1) * 7919 % 10007) + " of the text");
}

}  // namespace
