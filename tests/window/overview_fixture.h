// A main window shown at a fixed size, for the tests of the overview bar and
// the panes' layout, and numbered texts to fill the panes with.
#pragma once

#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ui/paintbox.h"
#include "platform/ui/selshape.h"
#include "support/window_fixture.h"

namespace tovali::test {

inline std::vector<std::string> Numbered(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

class ShownWindowTest : public WindowTest {
protected:
    TForm1& StartShown(int width = 700, int height = 500)
    {
        TForm1& w = Start();
        w.resize(width, height);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        return w;
    }
};

}  // namespace tovali::test
