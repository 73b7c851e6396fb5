// The about window: its texts and colours, showing and closing, Escape only
// without modifiers and only on the window and its button, and the address
// fields opening their text in the browser.
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <functional>

#include <gtest/gtest.h>

#include "settings/tform3.h"
#include "support/window_fixture.h"

using tovali::test::WindowTest;

namespace {

// Takes the addresses the window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Registers this object as the desktop's handler for both web schemes, so an address the
    // window opens reaches the Open slot, named by string, instead of a browser.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // Unregisters both schemes, so no later test hands its addresses to a catcher that is gone.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Every address handed over, in order; the double-click test reads the last one and counts
    // them all.
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// Each test gets a fresh about window that the main window holds as its companion, so the main
// window's about button shows this one.
class AboutWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base set-up and Start must run first, because form has to exist before it can take
        // the companion.
        WindowTest::SetUp();
        Start();
        about = std::make_unique<TForm3>();
        // Copies the main window's current companions and replaces only About, so any other
        // companion stays as it was.
        TForm1::CompanionWindows companions = form->Companions;
        companions.About = about.get();
        form->SetCompanionWindows(companions);
    }
    void TearDown() override
    {
        // The about window is destroyed before the base tears down the main window that still
        // points at it.
        about.reset();
        WindowTest::TearDown();
    }
    // Presses the main window's about button as the user would, checks that the window is visible,
    // and returns it for the test to use.
    TForm3& Show()
    {
        form->BtnVerClick(form->BtnVer);
        EXPECT_TRUE(about->isVisible());
        return *about;
    }
    std::unique_ptr<TForm3> about;
};

TEST_F(AboutWindowTest, FormData)
{
    const TForm3& a = *about;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("情報"));
    EXPECT_EQ(a.size(), QSize(345, 217));
    EXPECT_TRUE(a.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(a.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(a.Panel1->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(a.Panel2->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(a.Image1->size(), QSize(65, 65));
    EXPECT_FALSE(a.Image1->pixmap().isNull());
    EXPECT_EQ(a.Label1->text(), QStringLiteral("TovaliDiff"));
    EXPECT_EQ(a.Label1->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
    EXPECT_TRUE(a.Label1->font().bold());
    EXPECT_TRUE(a.Label1->font().italic());
    EXPECT_EQ(a.Label1->font().pixelSize(), 27);
    EXPECT_TRUE(a.Label2->font().italic());
    EXPECT_EQ(a.Label8->text(), QStringLiteral("： Corvand"));
    // These three value labels are checked only for their leading separator, not for their full
    // text.
    for (const QLabel* value : {a.Label3, a.Label10, a.Label9})
        EXPECT_TRUE(value->text().startsWith(QStringLiteral("： "))) << value->objectName().toStdString();
    EXPECT_EQ(a.Label12->text(), QStringLiteral("Tovali本拠地"));
    EXPECT_EQ(a.Label13->text(), QStringLiteral("Corvand HP"));
    EXPECT_EQ(a.EditTVQ->toolTip(), QStringLiteral("ダブルクリックで「Tovali本拠地」へジャンプ"));
    EXPECT_EQ(a.EditCorvand->toolTip(), QStringLiteral("ダブルクリックで「Corvand HP」へジャンプ"));
    for (const QLineEdit* field : {a.EditTVQ, a.EditCorvand}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_FALSE(field->hasFrame());
        EXPECT_TRUE(field->font().underline());
        // Each field's text must parse as an address, because a double click hands that text to
        // the desktop.
        EXPECT_TRUE(QUrl(field->text()).isValid()) << field->text().toStdString();
    }
    EXPECT_EQ(a.Button1->text(), QStringLiteral("閉じる"));
}

TEST_F(AboutWindowTest, CloseButtonHidesAndAboutButtonShowsAgain)
{
    TForm3& a = Show();
    a.Button1->click();
    EXPECT_FALSE(a.isVisible());
    // Hiding keeps the window: the about button shows the same object again.
    Show();
    form->BtnVerClick(form->BtnVer);  // already open: stays open
    EXPECT_TRUE(a.isVisible());
}

TEST_F(AboutWindowTest, EscapeWithoutModifiersOnTheButtonOrWindow)
{
    // One row per key press: which widget has the focus, the modifiers held, and whether the
    // window should then be hidden.
    struct Row {
        const char* name;
        std::function<QWidget*(TForm3&)> target;  // the widget that has the focus
        Qt::KeyboardModifiers modifiers;
        bool hides;
    };
    const auto button = [](TForm3& a) -> QWidget* { return a.Button1; };
    const Row rows[] = {
        {"EscapeOnTheButton", button, Qt::NoModifier, true},
        {"ShiftEscape", button, Qt::ShiftModifier, false},
        {"CtrlEscape", button, Qt::ControlModifier, false},
        {"AltEscape", button, Qt::AltModifier, false},
        {"EscapeOnTheHomeField", [](TForm3& a) -> QWidget* { return a.EditTVQ; }, Qt::NoModifier, false},
        {"EscapeOnTheMakerField", [](TForm3& a) -> QWidget* { return a.EditCorvand; }, Qt::NoModifier, false},
        {"EscapeOnTheWindow", [](TForm3& a) -> QWidget* { return &a; }, Qt::NoModifier, true},
    };
    // Each row shows the window afresh and hides it at the end, so a row that leaves it open does
    // not affect the next row.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TForm3& a = Show();
        QWidget* target = r.target(a);
        if (target == &a) {
            // The window itself has the focus when no control holds it.
            if (QWidget* f = a.focusWidget()) f->clearFocus();
        } else {
            target->setFocus();
        }
        // For example, ShiftEscape on the button leaves the window shown, so isHidden() is false
        // and matches that row's hides.
        QTest::keyClick(target, Qt::Key_Escape, r.modifiers);
        EXPECT_EQ(a.isHidden(), r.hides);
        a.hide();
    }
}

TEST_F(AboutWindowTest, TheButtonHasTheFocusWhenShown)
{
    TForm3& a = Show();
    // The window must be active before the application's focus widget can be read; if the wait
    // fails, the test stops.
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    EXPECT_EQ(QApplication::focusWidget(), a.Button1);
    // Sending Escape to whatever holds the focus closes the window, which ties the default focus
    // to the close key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(a.isHidden());
}

TEST_F(AboutWindowTest, OtherKeysDoNothing)
{
    TForm3& a = Show();
    // Tab may move the focus, but none of these three keys may close the window.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_F1, Qt::Key_Tab}) QTest::keyClick(a.Button1, key);
    EXPECT_TRUE(a.isVisible());
}

TEST_F(AboutWindowTest, DoubleClickOpensTheFieldsAddress)
{
    // Created before Show so the handlers are set before the first double click, and unregistered
    // when the test ends.
    UrlCatcher browser;
    TForm3& a = Show();
    for (QLineEdit* field : {a.EditTVQ, a.EditCorvand}) {
        QTest::mouseDClick(field, Qt::LeftButton);
        ASSERT_FALSE(browser.opened.isEmpty());
        EXPECT_EQ(browser.opened.last(), QUrl(field->text()));
    }
    // Two double clicks give exactly two addresses, so no field opened twice.
    EXPECT_EQ(browser.opened.size(), 2);
    // A single click opens nothing.
    QTest::mouseClick(a.EditTVQ, Qt::LeftButton);
    EXPECT_EQ(browser.opened.size(), 2);
    // No dialog was recorded during the clicks.
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace

#include "about_window_test.moc"
