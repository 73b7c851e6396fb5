#include "batch/tform2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("一括チェック"));
}

TForm2::~TForm2()
{
    if (Form2 == this) Form2 = nullptr;
}
