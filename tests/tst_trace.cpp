/*
 * A Qt test class with no slots, run without an application object.
 */
#include <QTest>

class TraceTest : public QObject {
    Q_OBJECT
};

QTEST_APPLESS_MAIN(TraceTest)
#include "tst_trace.moc"
