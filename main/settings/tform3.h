// The about window.
#pragma once

#include <QDialog>

class TForm3 : public QDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;
};

// The one about window, set while it exists.
extern TForm3* Form3;
