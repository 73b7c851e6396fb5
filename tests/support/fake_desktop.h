// A desktop for our spreadsheet application in tests: a chosen handler for
// .xlsx files (or none), a cache folder of its own, and the files it was asked
// to open, recorded instead of started. While it lives the real server over
// it is the automation server.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include "platform/automation/desktopapps.h"
#include "platform/automation/spreadsheetserver.h"

namespace tovali::test {

class FakeDesktop : public automation::SpreadsheetDesktop {
public:
    FakeDesktop() : previous_(automation::AutomationServer::SetCurrent(&server_)) { Target = Folder(); }
    ~FakeDesktop() override { automation::AutomationServer::SetCurrent(previous_); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    std::optional<automation::DesktopApplication> Handler =
        automation::DesktopApplication{"calc.desktop", "/apps/calc.desktop", "Calc", "calc %U", "", ""};
    std::vector<std::string> Opened;

    std::string Folder() const { return cache_.path().toStdString() + "/"; }
    // Where files go; a folder that is not there makes writing fail.
    std::string Target;

    std::optional<automation::DesktopApplication> HandlerFor(std::string_view mimeType) override
    {
        asked_.emplace_back(mimeType);
        return Handler;
    }
    std::string CacheFolder() override { return Target; }
    void Open(const automation::DesktopApplication&, const std::string& file) override { Opened.push_back(file); }

    const std::vector<std::string>& Asked() const { return asked_; }

private:
    QTemporaryDir cache_;
    std::vector<std::string> asked_;
    automation::SpreadsheetServer server_{*this};
    automation::AutomationServer* previous_;
};

}  // namespace tovali::test
