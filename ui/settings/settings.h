#pragma once

#include <QDialog>

class TForm1;

// The Settings dialog: entering and checking the two lines.
class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(TForm1 *form1);
    ~TForm2() override;
};
