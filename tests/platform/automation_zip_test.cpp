// The zip entries of a written workbook deflate at zlib's fastest level, as
// the program's replacement of zlib's entry asks for it.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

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

// The compressed size of an entry, from its local header; 0 when the file
// has no such entry.
std::size_t StoredSize(const std::string& zip, const std::string& entry)
{
    std::size_t at = 0;
    while (at + 30 <= zip.size() && zip.compare(at, 4, "PK\3\4") == 0) {
        const std::size_t compressed = Little(zip, at + 18, 4);
        const std::size_t nameLength = Little(zip, at + 26, 2);
        const std::size_t extraLength = Little(zip, at + 28, 2);
        if (zip.compare(at + 30, nameLength, entry) == 0) return compressed;
        at += 30 + nameLength + extraLength + compressed;
    }
    return 0;
}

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

}  // namespace
