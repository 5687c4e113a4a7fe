#include <QTest>

class AboutTest : public QObject {
    Q_OBJECT
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
