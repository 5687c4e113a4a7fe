#include <QTest>

class TextfileTest : public QObject {
    Q_OBJECT
};

QTEST_APPLESS_MAIN(TextfileTest)
#include "tst_textfile.moc"
