#include "platform/automation/xlsxfile.h"

#include <xlsxwriter.h>

#include <dlfcn.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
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
// The library writes through stdio: every row into its row file, and while
// the workbook closes each row file into a new sheet file in pieces of a few
// kilobytes, which it then reads back into the zip. A stream's own buffer of
// a page makes a write call every few cells or pieces; a buffer of this size
// makes one every few thousand rows.
constexpr std::size_t kLibraryFileBuffer = std::size_t(1) << 20;

// The files the library opens for a workbook: the row files as the sheets
// are added, and those it writes while the workbook closes. The library
// checks none of its writes: a full disk would leave a sheet with rows
// missing from its middle, which it then zips as if whole. These files write
// through the program, which notes the first failure. A closing that fails
// returns without closing the files it had open (a row file, the sheet file
// it was at), and their descriptors, of files already deleted, would keep the
// disk full until the program ends: the workbook is freed by then, and they
// are closed here.
class LibraryFiles {
public:
    LibraryFiles() = default;
    LibraryFiles(const LibraryFiles&) = delete;
    LibraryFiles& operator=(const LibraryFiles&) = delete;
    // For a workbook closed (and so freed) or never made.
    ~LibraryFiles()
    {
        for (std::unique_ptr<File>& file : files_)
            if (!file->Closed) std::fclose(file->Stream);
    }

    // While it lives, the files that the library opens in this thread are
    // opened through these.
    class Opening {
    public:
        explicit Opening(LibraryFiles& files) { Current() = &files; }
        ~Opening() { Current() = nullptr; }
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
    };

    // The files of the library call going on in this thread, if any.
    static LibraryFiles*& Current()
    {
        thread_local LibraryFiles* current = nullptr;
        return current;
    }

    // A stream over fd that notes its failures, or null (the caller then
    // opens it as ever).
    FILE* Open(int fd, const char* mode) noexcept;
    // The first failure of a file opened since, as errno; 0 for none.
    int Error() const { return error_; }

private:
    struct File {
        LibraryFiles* Owner;
        int Fd;
        bool Closed = false;
        std::unique_ptr<char[]> Buffer;
        FILE* Stream = nullptr;
    };

    static ssize_t Read(void* cookie, char* buffer, std::size_t size);
    static ssize_t Write(void* cookie, const char* buffer, std::size_t size);
    static int Seek(void* cookie, off64_t* offset, int whence);
    static int Close(void* cookie);
    void Failed(int error)
    {
        if (error_ == 0) error_ = error ? error : EIO;
    }

    std::vector<std::unique_ptr<File>> files_;
    int error_ = 0;
};

FILE* LibraryFiles::Open(int fd, const char* mode) noexcept
{
    try {
        files_.push_back(std::make_unique<File>(File{this, fd, false, std::make_unique<char[]>(kLibraryFileBuffer)}));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    File& file = *files_.back();
    FILE* stream = ::fopencookie(&file, mode, cookie_io_functions_t{Read, Write, Seek, Close});
    if (!stream) {
        files_.pop_back();
        return nullptr;
    }
    std::setvbuf(stream, file.Buffer.get(), _IOFBF, kLibraryFileBuffer);
    file.Stream = stream;
    return stream;
}

ssize_t LibraryFiles::Read(void* cookie, char* buffer, std::size_t size)
{
    auto* file = static_cast<File*>(cookie);
    for (;;) {
        const ssize_t n = ::read(file->Fd, buffer, size);
        if (n >= 0 || errno != EINTR) {
            if (n < 0) file->Owner->Failed(errno);
            return n;
        }
    }
}

ssize_t LibraryFiles::Write(void* cookie, const char* buffer, std::size_t size)
{
    auto* file = static_cast<File*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(file->Fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file->Owner->Failed(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += std::size_t(n);
    }
    return ssize_t(done);
}

int LibraryFiles::Seek(void* cookie, off64_t* offset, int whence)
{
    auto* file = static_cast<File*>(cookie);
    const off64_t at = ::lseek64(file->Fd, *offset, whence);
    if (at < 0) {
        file->Owner->Failed(errno);
        return -1;
    }
    *offset = at;
    return 0;
}

int LibraryFiles::Close(void* cookie)
{
    auto* file = static_cast<File*>(cookie);
    file->Closed = true;
    const int result = ::close(file->Fd);
    if (result != 0) file->Owner->Failed(errno);
    return result;
}

// What closing a workbook gave: the library's error, and the first write
// that failed meanwhile (errno), which the library does not see.
struct ClosingResult {
    lxw_error Error = LXW_NO_ERROR;
    int WriteError = 0;
};

// Closing writes the file and frees the workbook, also after an error.
ClosingResult CloseWorkbook(lxw_workbook* book, LibraryFiles& files)
{
    const LibraryFiles::Opening opening(files);
    const lxw_error error = workbook_close(book);
    return {error, files.Error()};
}

// A row file whose writes failed (a full disk) holds fewer rows than were
// written: errno of the failure, or 0.
int RowFileError(FILE* file)
{
    if (!file) return 0;
    if (std::fflush(file) != 0) return errno ? errno : EIO;
    return std::ferror(file) ? EIO : 0;
}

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

// The library takes a colour of 0 for no colour at all: black has a value
// of its own.
lxw_color_t PaletteRgb(int index)
{
    const PaletteColour& c = PaletteEntry(index);
    const lxw_color_t rgb = (lxw_color_t(c.Red) << 16) | (lxw_color_t(c.Green) << 8) | lxw_color_t(c.Blue);
    return rgb == LXW_COLOR_UNSET ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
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

// A cell as the row writer writes it: what depends on the sheet and its
// columns is decided when the row is handed over, in the caller's thread, so
// that the writer reads nothing the caller may still change.
struct PreparedCell {
    lxw_col_t Column = 0;
    lxw_format* Format = nullptr;
    bool Blank = false;
    bool IsNumber = false;
    double Number = 0;
    std::string Text;  // with its escapes
};

// A row waiting for the writer. Rows are used again once written, their
// cells' texts keeping their storage.
struct PreparedRow {
    lxw_worksheet* Sheet = nullptr;
    lxw_row_t Row = 0;
    std::vector<PreparedCell> Cells;
    std::size_t Used = 0;  // cells of this row; the others wait to be used again
};

// False when the cell is left out of the file.
bool PrepareCell(const SheetModel& sheet, Formats& formats, int column, const Cell& cell, std::string& buffer,
                 PreparedCell& out)
{
    if (!cell.HasValue && cell.ColorIndex == 0 && cell.TopWeight == 0) return false;
    const std::string& numberFormat = NumberFormatOf(sheet, column);
    out.Column = lxw_col_t(column);
    out.Format = formats.Get(sheet, cell.ColorIndex, cell.TopWeight, numberFormat);
    out.Blank = !cell.HasValue || cell.Value.empty();
    out.IsNumber = !out.Blank && StoresAsNumber(cell.Value, numberFormat);
    if (out.IsNumber)
        out.Number = std::strtod(cell.Value.c_str(), nullptr);
    else if (!out.Blank)
        out.Text.assign(EscapedText(cell.Value, buffer));
    return true;
}

lxw_error WritePreparedRow(const PreparedRow& row)
{
    for (std::size_t c = 0; c < row.Used; ++c) {
        const PreparedCell& cell = row.Cells[c];
        lxw_error e = LXW_NO_ERROR;
        if (cell.Blank)
            e = worksheet_write_blank(row.Sheet, row.Row, cell.Column, cell.Format);
        else if (cell.IsNumber)
            e = worksheet_write_number(row.Sheet, row.Row, cell.Column, cell.Number, cell.Format);
        else
            e = worksheet_write_string(row.Sheet, row.Row, cell.Column, cell.Text.c_str(), cell.Format);
        if (e) return e;
    }
    return LXW_NO_ERROR;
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

AutomationError SaveError(const std::string& path, const std::string& reason)
{
    return AutomationError("ブックを保存できません: " + path + ": " + reason);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) { throw SaveError(path, reason); }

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

// The library's writing of the rows runs in a thread of its own, so that
// the caller goes on filling the next rows meanwhile: of a large export the
// rows' writing is the larger part. The caller hands over prepared rows
// through a queue of a few hundred; the writer takes all that wait at once,
// so that the two meet once per batch rather than once per row. A failure
// stops the writing and reaches the caller at its next row or at Finish.
struct XlsxStream::State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Closing frees the workbook; an unfinished file is no workbook.
    ~State()
    {
        StopWriter(true);
        if (!Out) return;
        CloseWorkbook(Out, Files);
        ::unlink(Temporary.c_str());
    }

    void StartWriter(const std::string& path)
    {
        Path = path;
        try {
            Writer = std::thread([this] { WriteQueuedRows(); });
        } catch (const std::system_error& e) {
            Fail(path, std::strerror(e.code().value()));
        }
    }
    // Waits until the rows handed over are written (or, cancelling, until
    // the row being written is).
    void StopWriter(bool cancel)
    {
        if (!Writer.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(Lock);
            Closing = true;
            if (cancel) {
                Cancelled = true;
                Queue.clear();
            }
        }
        RowsQueued.notify_one();
        Writer.join();
    }
    // A row to fill: one written before, or a new one. Throws the writer's
    // failure, should it have failed.
    PreparedRow TakeRow()
    {
        if (Failed.load(std::memory_order_relaxed)) RethrowFailure();
        if (Reusable.empty()) {
            const std::lock_guard<std::mutex> lock(Lock);
            Reusable.swap(Spare);
        }
        if (Reusable.empty()) return PreparedRow{};
        PreparedRow row = std::move(Reusable.back());
        Reusable.pop_back();
        return row;
    }
    // The rows go to the writer a few dozen at a time.
    void Hand(PreparedRow row)
    {
        Pending.push_back(std::move(row));
        if (Pending.size() >= kHandedRows) HandPending();
    }
    void HandPending()
    {
        if (Pending.empty()) return;
        bool wake = false;
        {
            std::unique_lock<std::mutex> lock(Lock);
            CallerWaiting = true;
            RoomMade.wait(lock, [this] { return Queue.size() < kQueuedRows || Failure; });
            CallerWaiting = false;
            if (Failure) std::rethrow_exception(Failure);
            for (PreparedRow& row : Pending) Queue.push_back(std::move(row));
            wake = WriterWaiting;
        }
        Pending.clear();
        if (wake) RowsQueued.notify_one();
    }
    void RethrowFailure()
    {
        const std::lock_guard<std::mutex> lock(Lock);
        if (Failure) std::rethrow_exception(Failure);
    }

    // Declared first, so that it goes last: after the body has closed the
    // workbook.
    LibraryFiles Files;
    lxw_workbook* Out = nullptr;
    std::string Temporary;
    std::unique_ptr<Formats> Styles;
    std::map<const SheetModel*, lxw_worksheet*> Sheets;
    std::string Buffer;  // a text with its escapes

private:
    // Enough rows that the writer rarely waits for the caller, few enough
    // that they take well under a megabyte.
    static constexpr std::size_t kQueuedRows = 256;
    // Rows the caller prepares before it hands them over, so that caller
    // and writer take the lock once for that many rows.
    static constexpr std::size_t kHandedRows = 32;

    void WriteQueuedRows()
    {
        std::vector<PreparedRow> batch;
        std::exception_ptr failure;
        for (;;) {
            bool wake = false;
            {
                std::unique_lock<std::mutex> lock(Lock);
                for (PreparedRow& row : batch) Spare.push_back(std::move(row));
                batch.clear();
                if (failure && !Failure) {
                    Failure = failure;
                    Failed = true;
                }
                wake = CallerWaiting;
                if (wake) RoomMade.notify_one();
                WriterWaiting = true;
                RowsQueued.wait(lock, [this] { return !Queue.empty() || Closing; });
                WriterWaiting = false;
                if (Queue.empty() || Cancelled) return;
                batch.swap(Queue);
            }
            if (failure) continue;  // the file is lost: the rest is not written
            try {
                for (const PreparedRow& row : batch) {
                    if (Cancelled) break;
                    if (lxw_error e = WritePreparedRow(row)) throw SaveError(Path, lxw_strerror(e));
                }
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }

    std::string Path;
    std::thread Writer;
    std::mutex Lock;
    std::condition_variable RowsQueued;
    std::condition_variable RoomMade;
    std::vector<PreparedRow> Queue;
    std::vector<PreparedRow> Spare;
    std::exception_ptr Failure;
    std::atomic<bool> Failed = false;  // Failure is set: read without the lock
    // The caller's own: rows being handed over, and written rows to fill again.
    std::vector<PreparedRow> Pending;
    std::vector<PreparedRow> Reusable;
    bool WriterWaiting = false;
    bool CallerWaiting = false;
    bool Closing = false;
    std::atomic<bool> Cancelled = false;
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
        lxw_worksheet* out = nullptr;
        {
            const LibraryFiles::Opening opening(s.Files);
            out = workbook_add_worksheet(s.Out, sheet.Name.c_str());
        }
        if (!out) Fail(path_, lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE));
        // One thread at a time writes the row file (the row writer, then the
        // closing once it ended), so its stream goes without the lock that a
        // program with a second thread otherwise takes for every piece of
        // every cell.
        if (out->file) ::__fsetlocking(out->file, FSETLOCKING_BYCALLER);
        if (sheet.FontSize != kStandardFontSize)
            worksheet_set_default_row(out, sheet.FontSize * kRowHeightPerPoint, LXW_FALSE);
        s.Sheets.emplace(&sheet, out);
    }
    s.StartWriter(path_);
}

XlsxStream::~XlsxStream() = default;

void XlsxStream::WriteRow(const SheetModel& sheet, int row, const std::vector<Cell>& cells)
{
    State& s = *state_;
    const auto found = s.Sheets.find(&sheet);
    if (!s.Out || found == s.Sheets.end()) Fail(path_, "シートがありません: " + sheet.Name);
    PreparedRow prepared = s.TakeRow();
    prepared.Sheet = found->second;
    prepared.Row = lxw_row_t(row);
    prepared.Used = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (prepared.Used == prepared.Cells.size()) prepared.Cells.emplace_back();
        if (PrepareCell(sheet, *s.Styles, int(c), cells[c], s.Buffer, prepared.Cells[prepared.Used])) ++prepared.Used;
    }
    s.Hand(std::move(prepared));
}

void XlsxStream::Finish(const WorkbookModel& book)
{
    State& s = *state_;
    for (const SheetModel& sheet : book.Sheets) {
        const std::deque<std::vector<Cell>>& rows = sheet.HeldRows();
        for (std::size_t r = 0; r < rows.size(); ++r) WriteRow(sheet, sheet.FirstHeldRow() + int(r), rows[r]);
    }
    s.HandPending();
    s.StopWriter(false);
    s.RethrowFailure();
    for (const auto& [model, out] : s.Sheets) {
        if (const int failed = RowFileError(out->file)) Fail(path_, std::strerror(failed));
    }
    lxw_error error = LXW_NO_ERROR;
    for (const SheetModel& sheet : book.Sheets) {
        lxw_worksheet* out = s.Sheets.at(&sheet);
        if (sheet.Active) worksheet_activate(out);
        error = WriteColumns(out, sheet, *s.Styles);
        if (error) break;
    }
    const ClosingResult closed = CloseWorkbook(s.Out, s.Files);
    s.Out = nullptr;
    if (!error) error = closed.Error;
    if (error || closed.WriteError) {
        ::unlink(s.Temporary.c_str());
        Fail(path_, error ? lxw_strerror(error) : std::strerror(closed.WriteError));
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

// The library opens its temporary files with fdopen: the program stands in
// for it (the automation library's link option exports the definition), so
// that those of a workbook write through its LibraryFiles. Every other call
// is the C library's alone.
extern "C" FILE* fdopen(int fd, const char* mode) noexcept
{
    using Fdopen = FILE* (*)(int, const char*);
    static const auto real = reinterpret_cast<Fdopen>(::dlsym(RTLD_NEXT, "fdopen"));
    if (tovali::automation::LibraryFiles* files = tovali::automation::LibraryFiles::Current()) {
        if (FILE* file = files->Open(fd, mode)) return file;
    }
    if (!real) {
        errno = ENOSYS;
        return nullptr;
    }
    return real(fd, mode);
}
