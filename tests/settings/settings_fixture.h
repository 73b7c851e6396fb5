// A main window with its settings window, the colour dialog scripted and the
// user's data folder in a temporary folder, so no test touches the real one.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <optional>

#include "settings/tform4.h"
#include "support/scripted_color_dialog.h"
#include "support/window_fixture.h"

namespace tovali::test {

// Sets an environment variable for the life of the object; nullptr unsets it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

class SettingsWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(data_.isValid());
        dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", data_.path().toUtf8().constData());
        Start();
        settings = std::make_unique<TForm4>(form.get());
        ShowOnTheSettingsButton();
    }
    // The main window shows this settings window on its button.
    void ShowOnTheSettingsButton()
    {
        TForm1::CompanionWindows companions = form->Companions;
        companions.Settings = settings.get();
        form->SetCompanionWindows(companions);
    }
    void TearDown() override
    {
        settings.reset();
        dataHome_.reset();
        WindowTest::TearDown();
    }

    // The main window's settings button.
    TForm4& Show()
    {
        form->BtnSetClick(form->BtnSet);
        EXPECT_TRUE(settings->isVisible());
        return *settings;
    }

    QString DataHome() const { return data_.path(); }

    ScriptedColorDialog colours;
    std::unique_ptr<TForm4> settings;

private:
    QTemporaryDir data_;
    std::unique_ptr<ScopedEnvironment> dataHome_;
};

}  // namespace tovali::test
