/*
 * An empty Qt Test case with no test slots, run without a QApplication.
 */
#include <QTest>

class BitmapTest : public QObject {
    Q_OBJECT
};

QTEST_APPLESS_MAIN(BitmapTest)
#include "tst_bitmap.moc"
