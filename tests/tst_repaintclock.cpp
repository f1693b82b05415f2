// The compositor's repaint clock as the picture learns it on Wayland from frame callbacks:
// the interval and when the next repaint is due, from the times the callbacks came.
#include "widgets/framepacer.h"

#include <QTest>

namespace {
constexpr qint64 kUs = 1000; // the table is in microseconds, the clock in nanoseconds
}

Q_DECLARE_METATYPE(QList<qint64>)

class TestRepaintClock : public QObject {
    Q_OBJECT
private slots:
    void nextRepaint_data() {
        QTest::addColumn<QList<qint64>>("callbacks"); // when they came, µs
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("interval"); // 0: not known
        QTest::addColumn<qint64>("next");     // 0: not known
        const QList<qint64> steady{100000, 119500, 139000, 158500, 178000};
        QTest::newRow("no callback yet") << QList<qint64>{} << qint64(5000) << 0LL << 0LL;
        QTest::newRow("one callback") << QList<qint64>{100000} << 101000LL << 0LL << 0LL;
        QTest::newRow("every 19.5 ms") << steady << 180000LL << 19500LL << 197500LL;
        QTest::newRow("60 Hz") << QList<qint64>{100000, 116667, 133334, 150001} << 151000LL
                               << 16667LL << 166668LL;
        // Nothing of ours changed over one repaint, so no callback came for it: a gap of two
        // intervals, which is not taken for one.
        QTest::newRow("a repaint without a callback")
            << QList<qint64>{100000, 119500, 139000, 178000, 197500} << 199000LL << 19500LL
            << 217000LL;
        QTest::newRow("mostly repaints without callbacks")
            << QList<qint64>{100000, 139000, 158500, 197500, 236500} << 238000LL << 19500LL
            << 256000LL;
        // The program was busy when the last callback came: the repaint is due when the
        // earlier ones say, not a whole interval after the late one.
        QTest::newRow("the last callback taken late")
            << QList<qint64>{100000, 119500, 139000, 161500} << 163000LL << 19500LL << 178000LL;
        QTest::newRow("the repaint due is past") << steady << 178000LL + 19500LL << 19500LL << 0LL;
        // A gap longer than any interval believed (a pause in drawing), or shorter.
        QTest::newRow("after a pause") << QList<qint64>{100000, 400000} << 401000LL << 0LL << 0LL;
        QTest::newRow("too close together")
            << QList<qint64>{100000, 101000, 102000} << 103000LL << 0LL << 0LL;
    }
    void nextRepaint() {
        QFETCH(QList<qint64>, callbacks);
        QFETCH(qint64, now);
        QFETCH(qint64, interval);
        QFETCH(qint64, next);
        TRepaintClock clock;
        for (qint64 at : callbacks)
            clock.Repainted(at * kUs);
        QCOMPARE(clock.Interval(), interval * kUs);
        QCOMPARE(clock.NextRepaint(now * kUs), next * kUs);
    }
};

QTEST_APPLESS_MAIN(TestRepaintClock)
#include "tst_repaintclock.moc"
