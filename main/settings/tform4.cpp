#include "settings/tform4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    Form4 = this;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("環境設定"));
    setFixedSize(397, 218);
}

TForm4::~TForm4()
{
    if (Form4 == this) Form4 = nullptr;
}
