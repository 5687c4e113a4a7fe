#include "settings.h"

#include "algorithm.h"

TForm2::TForm2(TForm1 *form1) : QDialog(form1) {}

TForm2::~TForm2() = default;
