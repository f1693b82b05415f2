// The built program before its window opens: --help and --version, arguments it does not
// take, and a display it cannot have, each with its exit status and what it prints.
#include "support/run.h"

#include <QTest>

namespace {

// Runs the built program with these arguments, in English and with no Wayland display, and
// with these changes to its environment ("NAME=value" sets, "NAME" unsets).
Run Start(const QStringList& arguments, const QStringList& environment, int timeoutMs = 10000) {
    // The messages in English, whatever the developer's locale.
    return RunProgram(PAINT_EXECUTABLE, arguments,
                      QStringList{"WAYLAND_DISPLAY", "LC_ALL=C"} + environment, timeoutMs);
}

// Qt's note about a missing runtime folder is no message of ours.
QStringList OurLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith("QStandardPaths:")) lines << line;
    return lines;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void informationOnStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: paint";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: paint";
        QTest::newRow("--version") << QStringList{"--version"} << "paint " PAINT_VERSION;
        QTest::newRow("--version after another") << QStringList{"x", "--version"} << "paint ";
    }
    void informationOnStandardOutput() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // No display is needed to answer.
        const Run run = Start(arguments, {"DISPLAY", "QT_QPA_PLATFORM"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
        QCOMPARE(OurLines(run.err), QStringList());
    }

    // Refused the same, display or none.
    // Refused the same, display or none, with what the argument was taken for.
    void argumentsNotOurs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("message");
        const QStringList display{"QT_QPA_PLATFORM=offscreen"}, none{"DISPLAY", "QT_QPA_PLATFORM"};
        for (const auto& [where, environment] : {std::pair{"", display}, {", no display", none}}) {
            QTest::addRow("a file name%s", where)
                << QStringList{"somefile.png"} << environment
                << "paint: unknown argument \"somefile.png\"; paint opens no files (see paint "
                   "--help)";
            QTest::addRow("an unknown option%s", where)
                << QStringList{"--frobnicate"} << environment
                << "paint: \"--frobnicate\" is not an option of paint (see paint --help)";
            QTest::addRow("after one of Qt's%s", where)
                << QStringList{"-style", "fusion", "extra"} << environment
                << "paint: unknown argument \"extra\"; paint opens no files (see paint --help)";
            QTest::addRow("one of Qt's with a value it does not take%s", where)
                << QStringList{"-reverse=yes"} << environment
                << "paint: \"-reverse=yes\" is not an option of paint (see paint --help)";
            QTest::addRow("a lone dash%s", where)
                << QStringList{"-"} << environment
                << "paint: unknown argument \"-\"; paint opens no files (see paint --help)";
        }
        QTest::newRow("one of Qt's without its value")
            << QStringList{"-platform", "offscreen", "-style"} << display
            << "paint: the option \"-style\" needs a value (see paint --help)";
    }
    void argumentsNotOurs() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, message);
        const Run run = Start(arguments, environment);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(OurLines(run.err), QStringList{message});
    }

    void qtsOwnOptionsAreTaken_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-platform, -style")
            << QStringList{"-platform", "offscreen", "-style", "fusion"};
        QTest::newRow("--platform, -style=")
            << QStringList{"--platform", "offscreen", "-style=fusion"};
        QTest::newRow("-reverse, -qwindowtitle")
            << QStringList{"-platform", "offscreen", "-reverse", "-qwindowtitle", "x"};
    }
    void qtsOwnOptionsAreTaken() {
        QFETCH(QStringList, arguments);
        const Run run = Start(arguments, {}, 1500);
        QCOMPARE(run.status, -2); // the window opened and the program kept running
        QVERIFY2(!run.err.contains("paint:"), qPrintable(run.err));
    }

    // A scale asked for in the environment that is no number, or beyond any the window
    // can be shown at, is refused as an argument not ours is, with or without a display;
    // a sensible one is taken.
    void absurdScaleVariablesAreRefused_data() {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: the window opens
        const QString factor = "paint: QT_SCALE_FACTOR=\"%1\" is not a scale paint can show "
                               "its window at; set a number from 0.5 to 16, or unset it";
        const QString dpi = "paint: QT_FONT_DPI=\"%1\" is not a resolution paint can show its "
                            "window at; set a whole number of dots per inch from 48 to 1536, "
                            "or unset it";
        for (const char* value : {"-1", "0", "1e9", "garbage", "nan", "inf", "2x", "0.1", "17"})
            QTest::addRow("QT_SCALE_FACTOR=%s", value)
                << "QT_SCALE_FACTOR" << value << factor.arg(value);
        for (const char* value : {"100000", "-96", "0", "abc", "96.5", "47"})
            QTest::addRow("QT_FONT_DPI=%s", value) << "QT_FONT_DPI" << value << dpi.arg(value);
        for (const char* value : {"0.5", "1.5", "16"})
            QTest::addRow("QT_SCALE_FACTOR=%s", value) << "QT_SCALE_FACTOR" << value << QString();
        for (const char* value : {"48", "144", "1536"})
            QTest::addRow("QT_FONT_DPI=%s", value) << "QT_FONT_DPI" << value << QString();
    }
    void absurdScaleVariablesAreRefused() {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const QString setting = variable + "=" + value;
        if (message.isEmpty()) {
            const Run run = Start({}, {"QT_QPA_PLATFORM=offscreen", setting}, 1500);
            QCOMPARE(run.status, -2); // the window opened and the program kept running
            QVERIFY2(!run.err.contains("paint:"), qPrintable(run.err));
            return;
        }
        for (const QStringList& display : {QStringList{"QT_QPA_PLATFORM=offscreen"},
                                           QStringList{"DISPLAY", "QT_QPA_PLATFORM"}}) {
            const Run run = Start({}, display + QStringList{setting});
            QCOMPARE(run.status, 2);
            QVERIFY(run.out.isEmpty());
            QCOMPARE(OurLines(run.err), QStringList{message});
        }
    }

    void noDisplayEndsWithOneLine_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("DISPLAY not set") << QStringList{"DISPLAY", "QT_QPA_PLATFORM"}
                                         << QStringList{} << QStringList{"no display", "xvfb-run"};
        QTest::newRow("DISPLAY that points at nothing")
            << QStringList{"DISPLAY=:4093", "QT_QPA_PLATFORM"} << QStringList{}
            << QStringList{"\":4093\"", "desktop session", "xvfb-run"};
        // Of the plugins installed, only those a desktop user would choose are named.
        QTest::newRow("unknown QT_QPA_PLATFORM")
            << QStringList{"QT_QPA_PLATFORM=nonesuch"} << QStringList{}
            << QStringList{"\"nonesuch\"", "QT_QPA_PLATFORM", "installed (xcb, wayland)"};
        QTest::newRow("unknown -platform")
            << QStringList{"QT_QPA_PLATFORM"} << QStringList{"-platform", "nonesuch"}
            << QStringList{"\"nonesuch\"", "-platform", "installed (xcb, wayland)"};
    }
    void noDisplayEndsWithOneLine() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, mentions);
        const Run run = Start(arguments, environment);
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QCOMPARE(run.status, 1);
        const QStringList lines = OurLines(run.err);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("paint: "), qPrintable(lines[0]));
        for (const QString& word : mentions)
            QVERIFY2(lines[0].contains(word), qPrintable(lines[0]));
        for (const char* internal : {"offscreen", "minimal", "vnc", "vkkhrdisplay"})
            QVERIFY2(!lines[0].contains(internal), qPrintable(lines[0]));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
