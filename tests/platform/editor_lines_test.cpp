// The pane's line list, its reader and its writer.
#include "editor_fixture.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace tovali::test {
namespace {

// Through the pane's own file reader and writer, on a real file.
std::string Written(const TEditor& editor)
{
    // Locals are destroyed in reverse order, so the stream closes and the string is built before
    // the temporary directory is removed.
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("written.txt")).toStdString();
    editor.Lines().SaveToFile(path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Load(TEditor& editor, const std::string& bytes)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("read.txt")).toStdString();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the pane reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    editor.Lines().LoadFromFile(path);
}

// A file's bytes, the lines the reader should make of them, and the bytes the writer should
// produce from those lines.
struct ReadCase {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
    std::string written;  // what the writer gives back
};

class EditorReaderTest : public EditorTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(EditorReaderTest, ReadsAndWritesBack)
{
    const ReadCase& c = GetParam();
    Load(*editor, c.file);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Written(*editor), c.written);
    // Loading a file does not mark the pane modified.
    EXPECT_FALSE(editor->Modified());
}

// A lone CR and a lone LF each end a line, and the writer puts CRLF breaks back, ending the last
// line with one only when the file did. 0x1A ends the text, and whatever follows it is dropped.
// Literals are split after \x1a because a hex escape takes every hex digit after it, so "\x1ac"
// would be a single escape. The cases holding a NUL pass their length, since a plain literal would
// end at the NUL.
const ReadCase kReadCases[] = {
    {"Empty", "", {}, ""},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
    {"NoLastBreak", "a\r\nb", {"a", "b"}, "a\r\nb"},
    {"LoneCrAndLf", "a\rb\nc\r\n", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
    {"BlankLines", "\r\n\r\n", {"", ""}, "\r\n\r\n"},
    {"StopsAtEof",
     "a\r\nb\x1a"
     "c\r\n",
     {"a", "b"},
     "a\r\nb"},
    {"EofAfterBreak", "a\r\n\x1a", {"a"}, "a\r\n"},
    {"EofFirst",
     "\x1a"
     "abc",
     {},
     ""},
    {"KeepsNulAndStrayBytes",
     std::string("a\0b\x80\xa0\xfd\xfe\xff\r\n", 10),
     {std::string("a\0b\x80\xa0\xfd\xfe\xff", 8)},
     std::string("a\0b\x80\xa0\xfd\xfe\xff\r\n", 10)},
    {"CutAndUndefinedPairs",
     "\x82\r\n\x85\x40\xeb\x9f\r\n",
     {"\x82", "\x85\x40\xeb\x9f"},
     "\x82\r\n\x85\x40\xeb\x9f\r\n"},
    {"BackslashTrail", kSo + "\\\r\n", {kSo + "\\"}, kSo + "\\\r\n"},
};

// Each test is named after its case, so the names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Files, EditorReaderTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file mixing double-byte characters, a tab, a stray byte and no final break is read as three
// lines and written back byte for byte.
TEST_F(EditorTest, FileRoundTripOnDisk)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("text.txt").toStdString();
    std::string bytes = "line1\r\n" + kNichi + kHon + "\t\x80" + "\r\nlast";
    std::ofstream(path, std::ios::binary) << bytes;
    editor->Lines().LoadFromFile(path);
    ASSERT_EQ(editor->Lines().Count(), 3);
    std::string copy = dir.filePath("copy.txt").toStdString();
    editor->Lines().SaveToFile(copy);
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

// A read that fails throws FileError and leaves the pane's lines as they were.
TEST_F(EditorTest, FailedReadKeepsTheLines)
{
    SetLines({"keep"});
    EXPECT_THROW(editor->Lines().LoadFromFile("/nonexistent/dir/file.txt"), FileError);
    EXPECT_EQ(Lines(), std::vector<std::string>{"keep"});
}

// A FIFO, a directory and /dev/zero, which never ends, are each refused with FileError, and the
// lines stay untouched.
TEST_F(EditorTest, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SetLines({"keep"});
    for (const std::string& path : {fifo, dir.path().toStdString(), std::string("/dev/zero")})
        EXPECT_THROW(editor->Lines().LoadFromFile(path), FileError) << path;
    EXPECT_EQ(Lines(), std::vector<std::string>{"keep"});
}

TEST_F(EditorTest, FailedWriteThrows)
{
    SetLines({"a"});
    EXPECT_THROW(editor->Lines().SaveToFile("/nonexistent/dir/file.txt"), FileError);
}

// The loaded text had no final break, but lines taken over from a list are each written with one.
// The moved-from list is left empty, and the pane counts as modified.
TEST_F(EditorTest, LinesAfterTakeOverEndWithBreak)
{
    Load(*editor, "x\r\ny");
    StringList list;
    list.Append("b");
    list.Append("a");
    editor->Lines().TakeOver(std::move(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Written(*editor), "b\r\na\r\n");
    EXPECT_TRUE(editor->Modified());
}

// Reordering moves the lines, typed ones among them, and keeps the text's
// end; an order that does not name every line once changes nothing.
TEST_F(EditorTest, ReorderMovesLinesAndRefusesABadOrder)
{
    Load(*editor, "one\r\ntwo\r\nthree");
    editor->Lines().Put(1, "TWO");  // a line of its own, no longer in the text read
    editor->SetModified(false);
    int changes = 0;
    editor->OnChange = [&](QObject*) { ++changes; };
    // Line i of the new order is old line order[i], so {2, 0, 1} puts the third line first. The
    // text still ends without a break, and the whole reorder raises one change.
    editor->Lines().Reorder({2, 0, 1});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"three", "one", "TWO"}));
    EXPECT_EQ(Written(*editor), "three\r\none\r\nTWO");
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(changes, 1);
    // Too few indexes, a repeated index and an index past the end each throw invalid_argument,
    // raise no change and leave the order as it was.
    for (const std::vector<std::uint32_t>& bad :
         {std::vector<std::uint32_t>{0, 1}, std::vector<std::uint32_t>{0, 1, 1}, std::vector<std::uint32_t>{0, 1, 3}})
        EXPECT_THROW(editor->Lines().Reorder(bad), std::invalid_argument);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"three", "one", "TWO"}));
    EXPECT_EQ(changes, 1);
    // Put writes into the line's new position, so the typed line has moved along with the rest.
    editor->Lines().Put(2, "two");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"three", "one", "two"}));
}

// SetText splits on CRLF or a lone LF. Text joins the lines with CRLF and keeps a final break only
// when the source had one.
TEST_F(EditorTest, TextJoinsAndSplits)
{
    editor->Lines().SetText("A\r\nB");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(editor->Lines().Text(), "A\r\nB");
    editor->Lines().SetText("A\nB\r\n");
    EXPECT_EQ(editor->Lines().Text(), "A\r\nB\r\n");
}

// Traced: Put gives {a, B}, Add gives {a, B, c}, Insert gives {0, a, B, c} and Delete(1) gives {0,
// B, c}. Reading index 3 or writing index -1 throws out_of_range.
TEST_F(EditorTest, ListOperations)
{
    SetLines({"a", "b"});
    editor->Lines().Put(1, "B");
    editor->Lines().Add("c");
    editor->Lines().Insert(0, "0");
    editor->Lines().Delete(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0", "B", "c"}));
    EXPECT_THROW(editor->Lines().Strings(3), std::out_of_range);
    EXPECT_THROW(editor->Lines().Put(-1, "x"), std::out_of_range);
    // The same lines read through the LineSource interface give the same count and contents.
    const LineSource& source = editor->Lines();
    EXPECT_EQ(source.LineCount(), 3u);
    EXPECT_EQ(source.Line(1), "B");
}

// SetLines raises the first change. Clear raises one and marks the pane modified only when there
// are lines to remove.
TEST_F(EditorTest, ChangesRaiseOnChangeAndMarkModified)
{
    int changes = 0;
    editor->OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, editor.get());
        ++changes;
    };
    SetLines({"a"});
    EXPECT_EQ(changes, 1);
    editor->SetModified(false);
    editor->Lines().Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(editor->Modified()) << "emptying a pane that holds lines marks it modified";
    editor->SetModified(false);
    editor->Lines().Clear();
    EXPECT_EQ(changes, 2) << "emptying an empty pane changes nothing";
    EXPECT_FALSE(editor->Modified());
}

// Between BeginUpdate and EndUpdate no change is raised; EndUpdate raises a single one covering
// the clear and all 100 additions.
TEST_F(EditorTest, UpdateRaisesOneChangeAtItsEnd)
{
    int changes = 0;
    editor->OnChange = [&](QObject*) { ++changes; };
    editor->Lines().BeginUpdate();
    editor->Lines().Clear();
    for (int i = 0; i < 100; ++i) editor->Lines().Add("x");
    EXPECT_EQ(changes, 0);
    editor->Lines().EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->Lines().Count(), 100);
}

// Changes made through the line list rather than by typing clear the undo history.
TEST_F(EditorTest, ProgramChangesDropTheUndoHistory)
{
    SetLines({"a"});
    Type("x");
    ASSERT_TRUE(editor->CanUndo());
    editor->Lines().Add("b");
    EXPECT_FALSE(editor->CanUndo());
}

// A text that replaces the whole of another (or empties it) is shown from its
// first column with the caret there, however far the view was scrolled: what
// is typed next lands where it is typed, with no blanks before it.
TEST_F(EditorTest, AWholeNewTextStartsAtItsFirstColumn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    {
        // The file is written in its own block, so it is closed and its bytes flushed before any
        // case reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new\r\ntext\r\n");
    }
    const struct {
        const char* name;
        std::function<void(TEditorLines&)> replace;
        const char* typed;  // the first line afterwards
    } cases[] = {
        {"emptied", [](TEditorLines& l) { l.Clear(); }, "a"},
        {"assigned",
         [](TEditorLines& l) {
             l.Assign(std::vector<std::string>{"new", "text"});
         },
         "anew"},
        {"assigned a list",
         [](TEditorLines& l) {
             StringList list;
             list.Append("new");
             l.Assign(list);
         },
         "anew"},
        {"taken over",
         [](TEditorLines& l) {
             StringList list;
             list.Append("new");
             l.TakeOver(std::move(list));
         },
         "anew"},
        {"set as text", [](TEditorLines& l) { l.SetText("new\r\ntext"); }, "anew"},
        {"read from a file", [&path](TEditorLines& l) { l.LoadFromFile(path.toStdString()); }, "anew"},
    };
    // The free caret also lets the later SetCol(300) scroll an empty pane.
    editor->Caret().SetFreeCaret(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 5000-cell line with the caret at its end scrolls the view far right, past column 4900,
        // before each replacement.
        SetLines({std::string(5000, 'x'), "y"});
        editor->SetFocus();
        Key(Qt::Key_End);
        ASSERT_EQ(editor->Col(), 5000);
        ASSERT_GT(editor->LeftCol(), 4900);
        c.replace(editor->Lines());
        EXPECT_EQ(editor->LeftCol(), 0);
        EXPECT_EQ(editor->Col(), 0);
        EXPECT_EQ(editor->horizontalScrollBar()->value(), 0);
        editor->SetRow(0);
        Type("a");
        // Typing at the caret shows that no blanks were padded: "a" lands right before "new", or
        // alone in an emptied pane.
        EXPECT_EQ(editor->Lines().Get(0), c.typed);
    }
    // An empty pane scrolled with the free caret starts over as well.
    editor->Lines().Clear();
    // With the free caret the column can go past any text and scroll the empty pane, which the
    // second Clear must still bring back to column 0.
    editor->SetCol(300);
    ASSERT_GT(editor->LeftCol(), 0);
    editor->Lines().Clear();
    EXPECT_EQ(editor->LeftCol(), 0);
    EXPECT_EQ(editor->Col(), 0);
}

}  // namespace
}  // namespace tovali::test
