// The settings window: the options and pane settings of the main window,
// each written through at once as its control changes, and the two entries
// that let a file manager send files to TextA or TextB. There is no OK or
// Cancel; closing only hides the window.
//
// Construction builds every control (tform4_form.cpp), wires each to its
// handler and runs FormCreate. Every time the window becomes visible,
// FormShow fills the controls from the settings its target holds (the
// session's, through the main window), and each change hands the target an
// edited copy at once.
#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QString>

#include "options/settingstarget.h"

class QAbstractButton;
class QCheckBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tovali {
class ColorDialog;
}

class TForm4 : public QDialog {
    Q_OBJECT

public:
    // Without a target the window shows the defaults and writes nowhere.
    explicit TForm4(tovali::options::SettingsTarget* Target = nullptr, QWidget* parent = nullptr);
    ~TForm4() override;

    using Handler = void (TForm4::*)(QObject* Sender);

    // ------------------------------------------------------------------------
    // Controls (tform4_form.cpp)
    QTabWidget* PageSys = nullptr;
    QWidget* TabSheet1 = nullptr;  // エディッタ, shown first
    QWidget* TabSheet2 = nullptr;  // チェック
    QWidget* TabSheet3 = nullptr;  // その他

    QGroupBox* GroupBox3 = nullptr;  // 文字色
    QLabel* Label1 = nullptr;        // 文字
    QLabel* Label2 = nullptr;        // 背景
    QLabel* Label3 = nullptr;        // 検索
    QLabel* Label4 = nullptr;        // 追加行
    QLabel* Label5 = nullptr;        // 変更行
    QLabel* Label6 = nullptr;        // 移動行
    // The colour buttons show their colour as the colour of their caption.
    QToolButton* BtnWord = nullptr;
    QToolButton* BtnBack = nullptr;
    QToolButton* BtnFind = nullptr;
    QToolButton* BtnIns = nullptr;
    QToolButton* BtnChg = nullptr;
    QToolButton* BtnMov = nullptr;
    QGroupBox* GroupBox4 = nullptr;  // フォントとサイズ
    QFontComboBox* ComboFont = nullptr;
    QSpinBox* SpinSize = nullptr;    // 1 .. 99 points, changed with its arrows only
    QGroupBox* GroupBox2 = nullptr;  // 特殊文字表示
    QCheckBox* ChkTabShow = nullptr;
    QCheckBox* ChkDSpcShow = nullptr;
    QCheckBox* ChkRetShow = nullptr;
    QGroupBox* GroupBox6 = nullptr;  // 表示
    QCheckBox* ChkHScr = nullptr;
    QCheckBox* ChkVScr = nullptr;
    QCheckBox* ChkRuler = nullptr;
    QCheckBox* ChkRowNum = nullptr;
    QGroupBox* GroupBox5 = nullptr;   // TAB 幅
    QRadioButton* RdoTab2 = nullptr;  // Tag 2
    QRadioButton* RdoTab4 = nullptr;  // Tag 4
    QRadioButton* RdoTab8 = nullptr;  // Tag 8
    QGroupBox* GroupBox7 = nullptr;   // キャレット
    QCheckBox* ChkFreeCur = nullptr;
    QGroupBox* GroupBox1 = nullptr;       // 文字コード
    QRadioButton* RdoCodeAuto = nullptr;  // Tag 1
    QRadioButton* RdoCodeSjis = nullptr;  // Tag 2
    QRadioButton* RdoCodeEuc = nullptr;   // Tag 3
    QRadioButton* RdoCodeUTF8 = nullptr;  // Tag 4

    QCheckBox* ChkSpc = nullptr;
    QCheckBox* ChkTrimR = nullptr;
    QCheckBox* ChkTrim = nullptr;
    QCheckBox* ChkUpper = nullptr;
    QCheckBox* ChkMove = nullptr;

    QCheckBox* ChkSend = nullptr;  // no caption and no handler
    QPushButton* BtnUpdate = nullptr;
    QCheckBox* ChkUpdDlg = nullptr;
    QGroupBox* GroupBox8 = nullptr;  // Excel 連携
    QLabel* Label7 = nullptr;        // 差分出力時の前後
    QSpinBox* SpinEx = nullptr;      // 0 .. 99, typed or with its arrows
    QLabel* Label8 = nullptr;        // 行出力

    tovali::ColorDialog* ColorDialog = nullptr;

    // ------------------------------------------------------------------------
    // Filling and the handlers (tform4.cpp)

    // True only while FormShow fills the controls; the handlers whose
    // controls come in groups do nothing then.
    bool Loading = false;

    void FormShow(QObject* Sender);
    // The six colour buttons: the clicked one (Sender) takes the chosen
    // colour, then every colour is copied from the buttons.
    void BtnInsClick(QObject* Sender);
    void ChkTabShowClick(QObject* Sender);  // the three mark boxes
    void ChkHScrClick(QObject* Sender);     // both scroll-bar boxes
    void ChkRulerClick(QObject* Sender);
    void ChkRowNumClick(QObject* Sender);
    void RdoTab2Click(QObject* Sender);  // the three tab radios, by Tag
    void ChkFreeCurClick(QObject* Sender);
    void ComboFontChange(QObject* Sender);
    void SpinSizeChange(QObject* Sender);
    void RdoCodeAutoClick(QObject* Sender);  // the four code radios, by Tag
    void ChkSpcClick(QObject* Sender);       // the five comparison boxes
    void ChkUpdDlgClick(QObject* Sender);
    void SpinExChange(QObject* Sender);

    // ------------------------------------------------------------------------
    // Send To entries (tform4_sendto.cpp)

    // The user's applications folder, ending in '/', or empty when there is
    // no home. Worked out at creation.
    QString SendToDir;

    void FormCreate(QObject* Sender);
    // Creates the missing entries when ChkSend is ticked, deletes both when it
    // is not; ChkSend then shows whether the TextA entry exists.
    void BtnUpdateClick(QObject* Sender);
    QString LauncherFile() const;  // the target's program folder + tovali_diff_tool
    QString TextALink() const;
    QString TextBLink() const;
    // Whether a file (not a folder) of that path exists.
    static bool LinkExists(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    tovali::options::SettingsTarget* target_ = nullptr;
    // A copy of the target's settings, edited and handed back.
    template <typename Edit> void Write(Edit edit);

    void ShowFontName(const QString& Face);
    // Form data.
    void createControls();
    void createEditorTab();
    void createCheckTab();
    void createOtherTab();
    void connectEvents();
    void ConnectClick(QAbstractButton* button, Handler handler);
    // Binds a check box's change of state, by the user or the program.
    void ConnectToggle(QCheckBox* box, Handler handler);
    // Binds a radio button's becoming checked.
    void ConnectChecked(QRadioButton* radio, Handler handler);
    // The scroll-bar boxes' handler is detached while FormShow fills them.
    void AttachScrollBoxes();
    void DetachScrollBoxes();
    QMetaObject::Connection scrollConnections_[2];

    void FillControls();
};
