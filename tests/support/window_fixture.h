// A main window started in a program folder of its own, with the message
// boxes scripted. The window's settings file and result folder live in that
// folder; destroying the window (Finish) writes the settings file.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/codepage.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "support/scripted_dialogs.h"
#include "window/tform1.h"

namespace tovali::test {

// `count` lines to fill a pane with: prefix0, prefix1, ...
inline std::vector<std::string> Numbered(int count, const std::string& prefix = "line ")
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// The lines a pane holds, in Shift_JIS.
inline std::vector<std::string> LinesOf(const TEditor* pane)
{
    std::vector<std::string> lines;
    for (int i = 0; i < pane->Lines().Count(); ++i) lines.push_back(pane->Lines().Strings(i));
    return lines;
}

// A text written in the test's UTF-8, as the panes hold it.
inline std::string Sjis(const char* utf8) { return codepage::Utf8ToSjis(utf8); }

// A window colour as the painted pixels have it.
inline QColor Q(TColor c) { return TColorToQColor(c); }

// Pixels of the rectangle whose colour is `colour`.
inline int CountColour(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) n += QColor(image.pixel(x, y)) == colour;
    return n;
}

class ProgramFolder {
public:
    ProgramFolder() { EXPECT_TRUE(dir_.isValid()); }

    // With a trailing '/', as the window's AppDir.
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString File(const QString& name) const { return Path() + name; }
    QString IniPath() const { return File(QStringLiteral("TovaliDiff.INI")); }

    void WriteFile(const QString& name, const std::string& bytes) const
    {
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string ReadFile(const QString& name) const
    {
        QFile file(File(name));
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }
    void WriteIni(const std::string& bytes) const { WriteFile(QStringLiteral("TovaliDiff.INI"), bytes); }
    std::string ReadIni() const { return ReadFile(QStringLiteral("TovaliDiff.INI")); }

private:
    QTemporaryDir dir_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTitle_ = Application::Title();
        Application::SetTitle(QStringLiteral("TovaliDiff"));
        InstallFontSubstitutes();
    }
    void TearDown() override
    {
        form.reset();
        Application::ResetTermination();
        Dialogs::SetUnattended(false);
        Application::SetTitle(savedTitle_);
    }

    TForm1& Start(const QStringList& arguments = {})
    {
        std::vector<std::string> bytes;
        for (const QString& argument : arguments) bytes.push_back(QFile::encodeName(argument).toStdString());
        return Start(bytes);
    }
    // Arguments as bytes, as a program gets them.
    TForm1& Start(const std::vector<std::string>& arguments)
    {
        form.reset();
        TForm1::StartOptions options;
        options.ProgramDir = folder.Path();
        options.Arguments = arguments;
        form = std::make_unique<TForm1>(options);
        return *form;
    }
    // A new window with TextA and TextB filled, not compared.
    TForm1& StartWith(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        TForm1& w = Start();
        Fill(w, a, b);
        return w;
    }
    static void Fill(TForm1& w, const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        w.MemoA->Lines().Assign(a);
        w.MemoB->Lines().Assign(b);
    }
    // Destroys the window, which writes the settings file.
    void Finish() { form.reset(); }

    // Before each row of a table: the window of the row before is closed and
    // the settings file it wrote on closing is put back as it stood before
    // the first row, so that the row's new window sees nothing an earlier
    // row left behind. The window's scripted boxes are cleared too.
    void ResetForRow()
    {
        if (!rowsStarted_) {
            rowsStarted_ = true;
            iniBefore_ = QFile::exists(folder.IniPath());
            if (iniBefore_) iniBytes_ = folder.ReadIni();
        }
        form.reset();
        if (iniBefore_)
            folder.WriteIni(iniBytes_);
        else
            QFile::remove(folder.IniPath());
        dialogs.Clear();
    }

    ScriptedDialogs dialogs;
    ProgramFolder folder;
    std::unique_ptr<TForm1> form;

private:
    QString savedTitle_;
    bool rowsStarted_ = false;
    bool iniBefore_ = false;
    std::string iniBytes_;
};

// The window shown at a fixed size.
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
    // Shown, then TextA and TextB filled, not compared.
    TForm1& StartShownWith(const std::vector<std::string>& a, const std::vector<std::string>& b, int width = 700,
                           int height = 500)
    {
        TForm1& w = StartShown(width, height);
        Fill(w, a, b);
        return w;
    }
};

}  // namespace tovali::test
