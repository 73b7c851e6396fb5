// The batch comparison window.
#pragma once

#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;
};

// The one batch window, set while it exists.
extern TForm2* Form2;
