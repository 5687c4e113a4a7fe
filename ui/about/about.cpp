#include "about.h"

TForm4::TForm4(QWidget *parent) : QDialog(parent) {}

TForm4::~TForm4() = default;
