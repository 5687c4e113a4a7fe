#pragma once

#include <QDialog>

// The About box: title, credits and the application icon.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(QWidget *parent);
    ~TForm4() override;
};
