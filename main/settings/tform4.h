// The settings window.
#pragma once

#include <QDialog>

class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;
};

// The one settings window, set while it exists.
extern TForm4* Form4;
