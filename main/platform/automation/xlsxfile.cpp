#include "platform/automation/xlsxfile.h"

#include <xlsxwriter.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"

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

// The formats of one file, each made once: the sheet's font with a colour,
// a top border and a number format.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* Get(const SheetModel& sheet, int colorIndex, int topWeight, const std::string& numberFormat)
    {
        Key key{sheet.FontName, sheet.FontSize, colorIndex, topWeight, numberFormat};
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
    using Key = std::tuple<std::string, int, int, int, std::string>;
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
// too; the columns given a width or format get theirs.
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
                    const Cell& cell)
{
    const std::string& numberFormat = NumberFormatOf(sheet, column);
    if (!cell.HasValue && cell.ColorIndex == 0 && cell.TopWeight == 0) return LXW_NO_ERROR;
    lxw_format* format = formats.Get(sheet, cell.ColorIndex, cell.TopWeight, numberFormat);
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    if (!cell.HasValue || cell.Value.empty()) return worksheet_write_blank(out, r, c, format);
    if (StoresAsNumber(cell.Value, numberFormat))
        return worksheet_write_number(out, r, c, std::strtod(cell.Value.c_str(), nullptr), format);
    return worksheet_write_string(out, r, c, cell.Value.c_str(), format);
}

lxw_error WriteSheet(lxw_workbook* book, const SheetModel& sheet, Formats& formats)
{
    lxw_worksheet* out = workbook_add_worksheet(book, sheet.Name.c_str());
    if (!out) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    if (sheet.Active) worksheet_activate(out);
    if (sheet.FontSize != kStandardFontSize)
        worksheet_set_default_row(out, sheet.FontSize * kRowHeightPerPoint, LXW_FALSE);
    if (lxw_error e = WriteColumns(out, sheet, formats)) return e;
    const auto& rows = sheet.Rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (lxw_error e = WriteCell(out, sheet, formats, int(r), int(c), rows[r][c])) return e;
        }
    }
    return LXW_NO_ERROR;
}

// A new, empty file beside the target, so that the rename stays on one file
// system.
std::string CreateTemporaryBeside(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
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

void WriteXlsxFile(const WorkbookModel& book, const std::string& path)
{
    const std::string temporary = CreateTemporaryBeside(path);
    if (temporary.empty()) Fail(path, std::strerror(errno));
    // Rows go out in order, so each can be written as it comes and strings
    // kept in their cells, which is quicker than a shared table.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* out = workbook_new_opt(temporary.c_str(), &options);
    if (!out) {
        ::unlink(temporary.c_str());
        Fail(path, "ファイルを作れません");
    }
    Formats formats(out);
    lxw_error error = LXW_NO_ERROR;
    for (const SheetModel& sheet : book.Sheets) {
        error = WriteSheet(out, sheet, formats);
        if (error) break;
    }
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(out);
    if (!error) error = closed;
    if (error) {
        ::unlink(temporary.c_str());
        Fail(path, lxw_strerror(error));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        Fail(path, std::strerror(saved));
    }
}

}  // namespace tovali::automation
