/*
 * An empty Qt Test case with no test slots, run without a QApplication.
 */
#include <QTest>

class DatafilesTest : public QObject {
    Q_OBJECT
};

QTEST_APPLESS_MAIN(DatafilesTest)
#include "tst_datafiles.moc"
