// A failure while the rows are aligned: the row table cannot be had. The
// export says so with the step and goes on with the rows stored up to then.
#include <cstdlib>
#include <new>

#include <QAction>

#include <gtest/gtest.h>

#include "support/recording_automation.h"
#include "support/window_fixture.h"

namespace {

// While set, the first allocation of exactly this many bytes fails.
std::size_t g_failingSize = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (g_failingSize != 0 && size == g_failingSize) {
        g_failingSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Every form of new and delete of the default family goes to malloc and
// free, so that any two of them match (the address checker stops at a
// mismatch, as a library's new freed by this free would be).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using ExportAlignmentTest = tovali::test::WindowTest;

TEST_F(ExportAlignmentTest, ReportsTheStepAndGoesOnWithTheRowsStored)
{
    TForm1& w = Start();
    // An odd number of slots, so that no other allocation has the table's size.
    w.MemoA->Lines().Assign(tovali::test::Numbered(1000));
    w.MemoB->Lines().Assign(tovali::test::Numbered(337));
    tovali::test::RecordingAutomation excel;
    g_failingSize = (1000 + 337) * sizeof(TForm1::ExportRow);
    w.PopAExAll->trigger();
    g_failingSize = 0;
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"初期化失敗：200:std::bad_alloc", "Excel転送終了"}));
    EXPECT_TRUE(excel.Rows().empty());
    EXPECT_EQ(excel.Calls().back(), "app.ScreenUpdating=true");
}

}  // namespace
