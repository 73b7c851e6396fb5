#include "platform/automation/xlsxfile.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"
#include "platform/automation/zipdeflate.h"
#include "platform/text/pathparts.h"

namespace tovali::automation {

namespace {

// The number format that keeps a cell's text as typed.
constexpr std::string_view kTextFormat = "@";
// The file format's own number for it, which every reader knows.
constexpr std::uint8_t kTextFormatIndex = 49;
// Numbers beyond this many digits lose their last digits as a number.
constexpr std::size_t kMaxNumberDigits = 15;
// Rows are this much taller than the font's size, as the application lays
// out a row of one line.
constexpr double kRowHeightPerPoint = 1.25;
constexpr int kStandardFontSize = 11;
// The library prints every row into its row file through stdio, whose
// buffer of a page makes a write call every few cells; a buffer of this size
// makes one every few thousand rows.
constexpr std::size_t kRowFileBuffer = std::size_t(1) << 20;

std::uint8_t BorderStyle(int weight)
{
    switch (weight) {
    case kWeightHairline: return LXW_BORDER_HAIR;
    case kWeightThin: return LXW_BORDER_THIN;
    case kWeightMedium: return LXW_BORDER_MEDIUM;
    case kWeightThick: return LXW_BORDER_THICK;
    default: return LXW_BORDER_NONE;
    }
}

lxw_color_t PaletteRgb(int index)
{
    const PaletteColour& c = PaletteEntry(index);
    return (lxw_color_t(c.Red) << 16) | (lxw_color_t(c.Green) << 8) | lxw_color_t(c.Blue);
}

// The formats of one file, each made once: a sheet's font with a colour, a
// top border and a number format. A sheet's font is fixed once its rows go
// out, so the sheet stands for its font.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* Get(const SheetModel& sheet, int colorIndex, int topWeight, const std::string& numberFormat)
    {
        Key key{&sheet, colorIndex, topWeight, numberFormat};
        auto found = formats_.find(key);
        if (found != formats_.end()) return found->second;
        lxw_format* format = workbook_add_format(book_);
        format_set_font_name(format, sheet.FontName.c_str());
        format_set_font_size(format, sheet.FontSize);
        if (colorIndex > 0) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, PaletteRgb(colorIndex));
        }
        if (topWeight > 0) format_set_top(format, BorderStyle(topWeight));
        if (numberFormat == kTextFormat) {
            format_set_num_format_index(format, kTextFormatIndex);
        } else if (!numberFormat.empty()) {
            format_set_num_format(format, numberFormat.c_str());
        }
        formats_.emplace(std::move(key), format);
        return format;
    }

private:
    using Key = std::tuple<const SheetModel*, int, int, std::string>;
    lxw_workbook* book_;
    std::map<Key, lxw_format*> formats_;
};

const std::string& NumberFormatOf(const SheetModel& sheet, int column)
{
    static const std::string general;
    const auto found = sheet.Columns().find(column);
    return found == sheet.Columns().end() ? general : found->second.NumberFormat;
}

// Every column carries the sheet's font, so that cells never written show it
// too; the columns given a width or format get theirs. Set once the rows are
// written: a format on a column counts it among the sheet's used columns, and
// each row written after would be walked over all 16,384 of them.
lxw_error WriteColumns(lxw_worksheet* out, const SheetModel& sheet, Formats& formats)
{
    int next = 0;
    const auto plain = [&](int last) -> lxw_error {
        if (last < next) return LXW_NO_ERROR;
        return worksheet_set_column(out, lxw_col_t(next), lxw_col_t(last), LXW_DEF_COL_WIDTH,
                                    formats.Get(sheet, 0, 0, std::string()));
    };
    for (const auto& [column, format] : sheet.Columns()) {
        if (lxw_error e = plain(column - 1)) return e;
        const double width = format.Width < 0 ? LXW_DEF_COL_WIDTH : double(format.Width);
        if (lxw_error e = worksheet_set_column(out, lxw_col_t(column), lxw_col_t(column), width,
                                               formats.Get(sheet, 0, 0, format.NumberFormat)))
            return e;
        next = column + 1;
    }
    return plain(kSheetColumns - 1);
}

lxw_error WriteCell(lxw_worksheet* out, const SheetModel& sheet, Formats& formats, int row, int column,
                    const Cell& cell, std::string& buffer)
{
    if (!cell.HasValue && cell.ColorIndex == 0 && cell.TopWeight == 0) return LXW_NO_ERROR;
    const std::string& numberFormat = NumberFormatOf(sheet, column);
    lxw_format* format = formats.Get(sheet, cell.ColorIndex, cell.TopWeight, numberFormat);
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    if (!cell.HasValue || cell.Value.empty()) return worksheet_write_blank(out, r, c, format);
    if (StoresAsNumber(cell.Value, numberFormat))
        return worksheet_write_number(out, r, c, std::strtod(cell.Value.c_str(), nullptr), format);
    const std::string_view text = EscapedText(cell.Value, buffer);
    return worksheet_write_string(out, r, c, text.data() == cell.Value.data() ? cell.Value.c_str() : buffer.c_str(),
                                  format);
}

// A new, empty file beside the target, so that the rename stays on one file
// system.
std::string CreateTemporaryBeside(const std::string& path)
{
    std::string temporary = FolderPart(path) + "." + NamePart(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return {};
    ::close(fd);
    return temporary;
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw AutomationError("ブックを保存できません: " + path + ": " + reason);
}

}  // namespace

bool StoresAsNumber(std::string_view text, std::string_view numberFormat)
{
    if (numberFormat == kTextFormat) return false;
    std::size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t digits = text.size() - start;
    if (digits == 0 || digits > kMaxNumberDigits) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::string_view EscapedText(std::string_view text, std::string& buffer)
{
    const auto isEscape = [text](std::size_t at) {
        if (at + 7 > text.size() || text[at + 1] != 'x' || text[at + 6] != '_') return false;
        for (std::size_t i = at + 2; i < at + 6; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
        return true;
    };
    std::size_t at = text.find("_x");
    while (at != std::string_view::npos && !isEscape(at)) at = text.find("_x", at + 1);
    if (at == std::string_view::npos) return text;
    buffer.assign(text.substr(0, at));
    for (; at < text.size(); ++at) {
        if (text[at] == '_' && isEscape(at)) buffer += "_x005F";
        buffer += text[at];
    }
    return buffer;
}

struct XlsxStream::State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Closing frees the workbook; an unfinished file is no workbook.
    ~State()
    {
        if (!Out) return;
        workbook_close(Out);
        ::unlink(Temporary.c_str());
    }

    lxw_workbook* Out = nullptr;
    std::string Temporary;
    std::unique_ptr<Formats> Styles;
    std::map<const SheetModel*, lxw_worksheet*> Sheets;
    std::string Buffer;  // a text with its escapes
    // The row files' buffers: the files are closed when the workbook is, so
    // the buffers are freed only after that (members go after the body).
    std::vector<std::unique_ptr<char[]>> RowFileBuffers;
};

XlsxStream::XlsxStream(const WorkbookModel& book, std::string path) : state_(std::make_unique<State>()), path_(path)
{
    State& s = *state_;
    ZipDeflatesFast();  // the call keeps the zip entries' fast deflate in the program
    s.Temporary = CreateTemporaryBeside(path_);
    if (s.Temporary.empty()) Fail(path_, std::strerror(errno));
    // Rows go out in order, each written as it comes with its strings kept
    // in its cells, which is quicker than a shared table. The library's own
    // row file goes beside the target too, not into a small temporary folder.
    const std::string folder = FolderPart(path_).empty() ? std::string(".") : FolderPart(path_);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.c_str());
    s.Out = workbook_new_opt(s.Temporary.c_str(), &options);
    if (!s.Out) {
        ::unlink(s.Temporary.c_str());
        Fail(path_, "ファイルを作れません");
    }
    s.Styles = std::make_unique<Formats>(s.Out);
    for (const SheetModel& sheet : book.Sheets) {
        lxw_worksheet* out = workbook_add_worksheet(s.Out, sheet.Name.c_str());
        if (!out) Fail(path_, lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
        // Nothing went into the row file yet, so its buffer can still change.
        if (out->file) {
            s.RowFileBuffers.push_back(std::make_unique<char[]>(kRowFileBuffer));
            std::setvbuf(out->file, s.RowFileBuffers.back().get(), _IOFBF, kRowFileBuffer);
        }
        if (sheet.FontSize != kStandardFontSize)
            worksheet_set_default_row(out, sheet.FontSize * kRowHeightPerPoint, LXW_FALSE);
        s.Sheets.emplace(&sheet, out);
    }
}

XlsxStream::~XlsxStream() = default;

void XlsxStream::WriteRow(const SheetModel& sheet, int row, const std::vector<Cell>& cells)
{
    State& s = *state_;
    const auto found = s.Sheets.find(&sheet);
    if (!s.Out || found == s.Sheets.end()) Fail(path_, "シートがありません: " + sheet.Name);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (lxw_error e = WriteCell(found->second, sheet, *s.Styles, row, int(c), cells[c], s.Buffer))
            Fail(path_, lxw_strerror(e));
    }
}

void XlsxStream::Finish(const WorkbookModel& book)
{
    State& s = *state_;
    for (const SheetModel& sheet : book.Sheets) {
        const std::deque<std::vector<Cell>>& rows = sheet.HeldRows();
        for (std::size_t r = 0; r < rows.size(); ++r) WriteRow(sheet, sheet.FirstHeldRow() + int(r), rows[r]);
    }
    lxw_error error = LXW_NO_ERROR;
    for (const SheetModel& sheet : book.Sheets) {
        lxw_worksheet* out = s.Sheets.at(&sheet);
        if (sheet.Active) worksheet_activate(out);
        error = WriteColumns(out, sheet, *s.Styles);
        if (error) break;
    }
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(s.Out);
    s.Out = nullptr;
    if (!error) error = closed;
    if (error) {
        ::unlink(s.Temporary.c_str());
        Fail(path_, lxw_strerror(error));
    }
    if (std::rename(s.Temporary.c_str(), path_.c_str()) != 0) {
        const int saved = errno;
        ::unlink(s.Temporary.c_str());
        Fail(path_, std::strerror(saved));
    }
}

void WriteXlsxFile(const WorkbookModel& book, const std::string& path)
{
    XlsxStream stream(book, path);
    stream.Finish(book);
}

}  // namespace tovali::automation
