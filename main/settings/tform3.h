// The about window: the program's name, version, maker, dates and terms,
// and two web addresses that a double click opens in the browser. Closing
// only hides it.
//
// Construction builds the controls (tform3_form.cpp) and wires them; the
// texts of the version, the dates, the terms and the two addresses are
// settings of the build.
#pragma once

#include <QDialog>

class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    // ------------------------------------------------------------------------
    // Controls (tform3_form.cpp)
    QFrame* Panel1 = nullptr;   // money green, lowered
    QLabel* Image1 = nullptr;   // the program's picture, 65 x 65, stretched
    QLabel* Label1 = nullptr;   // TovaliDiff
    QLabel* Label2 = nullptr;   // the version
    QLabel* Label4 = nullptr;   // 製作者
    QLabel* Label8 = nullptr;   // ： Corvand
    QLabel* Label5 = nullptr;   // 作成日
    QLabel* Label3 = nullptr;   // ： the creation date
    QLabel* Label7 = nullptr;   // 更新日
    QLabel* Label10 = nullptr;  // ： the date of the last update
    QLabel* Label6 = nullptr;   // 取扱い
    QLabel* Label9 = nullptr;   // ： the terms of use
    QFrame* Panel2 = nullptr;
    QLabel* Label12 = nullptr;     // Tovali本拠地
    QLineEdit* EditTVQ = nullptr;  // read-only, looks like a link
    QLabel* Label13 = nullptr;     // Corvand HP
    QLineEdit* EditCorvand = nullptr;
    QPushButton* Button1 = nullptr;  // 閉じる

    // ------------------------------------------------------------------------
    // Handlers (tform3.cpp)
    void Button1Click(QObject* Sender);
    // Escape with no modifier hides the window; every other key does nothing.
    // Only the window and Button1 carry it, not the address fields.
    void FormKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    // Open the field's text in the browser; the outcome is not reported.
    void EditTVQDblClick(QObject* Sender);
    void EditCorvandDblClick(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createPictureAndTexts();
    void createLinks();
    void connectEvents();
};
