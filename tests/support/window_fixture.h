// A main window started in a program folder of its own, with the message
// boxes scripted. The window's settings file and result folder live in that
// folder; destroying the window (Finish) writes the settings file.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "support/scripted_dialogs.h"
#include "window/tform1.h"

namespace tovali::test {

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
        Application::SetTitle(savedTitle_);
    }

    TForm1& Start(const QStringList& arguments = {})
    {
        form.reset();
        TForm1::StartOptions options;
        options.ProgramDir = folder.Path();
        options.Arguments = arguments;
        form = std::make_unique<TForm1>(options);
        return *form;
    }
    // Destroys the window, which writes the settings file.
    void Finish() { form.reset(); }

    ScriptedDialogs dialogs;
    ProgramFolder folder;
    std::unique_ptr<TForm1> form;

private:
    QString savedTitle_;
};

}  // namespace tovali::test
