// The about window's form data: its controls with their names, texts,
// colours and places. The version, dates, terms and addresses come from the
// build (the TOVALI_ABOUT_* definitions).
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "settings/dialogform.h"
#include "settings/tform3.h"

namespace {

// The client area's size; the controls fit inside it with room to spare: Panel1 spans 8 + 329 + 8
// = 345 across, and Button1 ends at 186 + 25 = 211, below the 217 height.
constexpr int kClientWidth = 345;
constexpr int kClientHeight = 217;
// The picture is drawn at 130 pixels a side and shown at 65, half its size, through the label's
// scaled contents.
constexpr int kPictureSize = 65;
// Pixel size rather than point size, so the name keeps the same height in pixels on any screen.
constexpr int kNamePixels = 27;

// The form library's named colours the window is painted in.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
// Fills both panels and the link fields' background, so the fields show no box of their own on
// Panel2.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kLinkBlue(0x00, 0x00, 0xFF);

// Changes one role in a copy of the widget's palette and sets the copy back, so the other roles
// keep what the widget had; a Window colour only shows where the widget fills its background.
void Fill(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A sunken one-pixel frame; without auto-fill the green Window colour would not be painted.
QFrame* NewPanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    // Needed for the panel to paint kMoneyGreen instead of showing the sky blue behind it.
    panel->setAutoFillBackground(true);
    Fill(panel, QPalette::Window, kMoneyGreen);
    panel->setGeometry(geometry);
    return panel;
}

// Places the label by absolute geometry; nothing in this window uses a layout.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// Two pages side by side, their lines in the colours of the differences the
// program marks: added, changed and moved.
QPixmap ProgramPicture()
{
    // Both pages fit the square: the right page ends at 68 + 54 = 122 and both end at 14 + 104 =
    // 118.
    constexpr int kSide = 130;  // drawn large, shown stretched
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor added(0x88, 0x99, 0xFF);
    const QColor changed(0xFF, 0x88, 0x88);
    const QColor moved(0x77, 0xCC, 0x77);
    // The pages stand 6 pixels apart (62 to 68), and the teal strokes drawn later cross that gap.
    const QRect pages[] = {QRect(8, 14, 54, 104), QRect(68, 14, 54, 104)};
    // One colour for each of the eight rows of each page; a white mark does not show against the
    // white page.
    const QColor marks[2][8] = {
        {Qt::white, changed, Qt::white, Qt::white, moved, Qt::white, Qt::white, Qt::white},
        {Qt::white, changed, added, Qt::white, Qt::white, Qt::white, moved, Qt::white},
    };
    for (int side = 0; side < 2; ++side) {
        const QRect& page = pages[side];
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(page, 4, 4);
        for (int row = 0; row < 8; ++row) {
            // Rows sit 12 pixels apart from 8 below the page's top; row 7 starts at 14 + 8 + 84 =
            // 106 and ends at 115, inside the page's bottom at 118.
            const QRect line(page.left() + 5, page.top() + 8 + row * 12, page.width() - 10, 9);
            p.setPen(Qt::NoPen);
            p.setBrush(marks[side][row]);
            // The mark reaches 2 pixels beyond the text bar on each side and 1 above and below.
            p.drawRect(line.adjusted(-2, -1, 2, 1));
            p.setBrush(QColor(0x50, 0x50, 0x50));
            // Each bar is shortened by (row * 7 + side * 11) % 20 so the lines differ in length;
            // row 2 of the right page loses (14 + 11) % 20 = 5 of the full 44 pixels.
            p.drawRect(QRect(line.left(), line.top() + 3, line.width() - (row * 7 + side * 11) % 20, 3));
        }
    }
    // The strokes run from 58 to 72, over both pages' facing edges; the one at y 35 crosses row 1,
    // which both pages mark as changed.
    p.setPen(QPen(kTeal, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPoint(58, 35), QPoint(72, 35));
    p.drawLine(QPoint(58, 95), QPoint(72, 95));
    return pixmap;
}

}  // namespace

void TForm3::createControls()
{
    tovali::SetUpDialogForm(this, "Form3", QStringLiteral("情報"), QSize(kClientWidth, kClientHeight));
    // Without auto-fill the sky blue set on the next line would not be painted behind the
    // controls.
    setAutoFillBackground(true);
    Fill(this, QPalette::Window, kSkyBlue);

    // Made first, so it has the keyboard focus when the window is shown.
    Button1 = new QPushButton(QStringLiteral("閉じる"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(135, 186, 75, 25);
    // As the default button it is pressed by Enter in the window.
    Button1->setDefault(true);
    // Panel1 ends at 8 + 124 = 132, Panel2 begins at 136 and ends at 180, above Button1 at 186.
    createPictureAndTexts();
    createLinks();
}

void TForm3::createPictureAndTexts()
{
    Panel1 = NewPanel(this, "Panel1", QRect(8, 8, 329, 124));
    Image1 = NewLabel(Panel1, "Image1", QString(), QRect(10, 10, kPictureSize, kPictureSize));
    Image1->setPixmap(ProgramPicture());
    Image1->setScaledContents(true);

    Label1 = NewLabel(Panel1, "Label1", QStringLiteral("TovaliDiff"), QRect(90, 6, 230, 34));
    // Starts from the window's font, so only the size, weight and slant differ from the other
    // texts.
    QFont name = font();
    name.setPixelSize(kNamePixels);
    name.setBold(true);
    name.setItalic(true);
    Label1->setFont(name);
    // WindowText is the role a QLabel draws its text in.
    Fill(Label1, QPalette::WindowText, kTeal);
    Label2 = NewLabel(Panel1, "Label2", QString::fromUtf8(TOVALI_ABOUT_VERSION), QRect(96, 40, 220, 16));
    QFont italic = font();
    italic.setItalic(true);
    Label2->setFont(italic);

    // Pointers to members let one loop create each caption and value pair and store both in the
    // window's fields.
    struct Row {
        QLabel* TForm3::*caption;
        const char* captionName;
        const char* captionText;
        QLabel* TForm3::*value;
        const char* valueName;
        const char* valueText;
    };
    const Row rows[] = {
        {&TForm3::Label4, "Label4", "製作者", &TForm3::Label8, "Label8", "Corvand"},
        {&TForm3::Label5, "Label5", "作成日", &TForm3::Label3, "Label3", TOVALI_ABOUT_CREATED},
        {&TForm3::Label7, "Label7", "更新日", &TForm3::Label10, "Label10", TOVALI_ABOUT_UPDATED},
        {&TForm3::Label6, "Label6", "取扱い", &TForm3::Label9, "Label9", TOVALI_ABOUT_TERMS},
    };
    // Rows sit at 60, 75, 90 and 105, 15 pixels apart; the last ends at 120, inside the panel's
    // 124.
    int top = 60;
    for (const Row& r : rows) {
        // The caption is 44 wide from 96, so the value beside it starts at 140.
        this->*r.caption = NewLabel(Panel1, r.captionName, QString::fromUtf8(r.captionText), QRect(96, top, 44, 15));
        this->*r.value = NewLabel(Panel1, r.valueName, QStringLiteral("： ") + QString::fromUtf8(r.valueText),
                                  QRect(140, top, 184, 15));
        top += 15;
    }
}

void TForm3::createLinks()
{
    // The links' panel, below Panel1 and above the close button.
    Panel2 = NewPanel(this, "Panel2", QRect(8, 136, 329, 44));
    struct Link {
        QLabel* TForm3::*label;
        const char* labelName;
        const char* labelText;
        QLineEdit* TForm3::*field;
        const char* fieldName;
        const char* address;
        const char* hint;
    };
    const Link links[] = {
        {&TForm3::Label12, "Label12", "Tovali本拠地", &TForm3::EditTVQ, "EditTVQ", TOVALI_ABOUT_HOME_URL,
         "ダブルクリックで「Tovali本拠地」へジャンプ"},
        {&TForm3::Label13, "Label13", "Corvand HP", &TForm3::EditCorvand, "EditCorvand", TOVALI_ABOUT_MAKER_URL,
         "ダブルクリックで「Corvand HP」へジャンプ"},
    };
    // Bold and underlined, in the link blue set below.
    QFont linkFace = font();
    linkFace.setBold(true);
    linkFace.setUnderline(true);
    // Two rows, at 5 and 23; each field is 17 high, so the second ends at 40, inside the panel's
    // 44.
    int top = 5;
    for (const Link& l : links) {
        this->*l.label = NewLabel(Panel2, l.labelName, QString::fromUtf8(l.labelText), QRect(10, top + 1, 76, 15));
        // Read-only, so the address can still be selected and copied but not changed.
        auto* field = new QLineEdit(QString::fromUtf8(l.address), Panel2);
        field->setObjectName(QString::fromLatin1(l.fieldName));
        field->setGeometry(88, top, 234, 17);
        field->setReadOnly(true);
        field->setFrame(false);
        field->setFont(linkFace);
        field->setToolTip(QString::fromUtf8(l.hint));
        // Shows the address from its start when it is wider than the 234-pixel field.
        field->setCursorPosition(0);
        // Base is the field's background and Text its writing colour in a QLineEdit.
        Fill(field, QPalette::Base, kMoneyGreen);
        Fill(field, QPalette::Text, kLinkBlue);
        this->*l.field = field;
        top += 18;
    }
}
