#include "settings/tform3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    Form3 = this;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("情報"));
    setFixedSize(345, 217);
}

TForm3::~TForm3()
{
    if (Form3 == this) Form3 = nullptr;
}
