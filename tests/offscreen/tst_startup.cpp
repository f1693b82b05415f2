// The built program before its window opens: --help and --version, arguments it does not
// take, and a display it cannot have, each with its exit status and what it prints.
#include "support/run.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// How a program run to its end ended: its exit status, or the signal that ended it.
struct Ending {
    int status = -1;
    int signal = 0;
};

// Runs the built program with its standard output and error a pipe whose reader has gone, as
// in `paint 2>&1 | true`, so that every write to them fails. It starts as a shell starts a
// program, with SIGPIPE's default action (which ends the process) and no signal blocked,
// whatever this process was given.
std::optional<Ending> RunIntoAClosedPipe(const QStringList& environment, int timeoutMs = 10000) {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    close(ends[0]); // nobody will read

    QByteArrayList variables;
    for (const QString& variable :
         ChangedEnvironment(QStringList{"WAYLAND_DISPLAY", "LC_ALL=C"} + environment)
             .toStringList())
        variables << variable.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray program(PAINT_EXECUTABLE);
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, ends[1], 1);
    posix_spawn_file_actions_adddup2(&files, ends[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipeSignal;
    sigemptyset(&none);
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program.constData(), &files, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(ends[1]);
    if (failed) return std::nullopt;

    const QDeadlineTimer deadline(timeoutMs);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            return std::nullopt;
        }
        QTest::qSleep(10);
    }
    Ending ending;
    if (WIFSIGNALED(wstatus)) ending.signal = WTERMSIG(wstatus);
    if (WIFEXITED(wstatus)) ending.status = WEXITSTATUS(wstatus);
    return ending;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // A style sheet that is there to be read.
    QString styleSheet() const { return folder.filePath("sheet.qss"); }

private slots:
    void initTestCase() {
        QFile sheet(styleSheet());
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        QVERIFY(sheet.write("QPushButton { font-weight: bold; }\n") > 0);
    }

    void informationOnStandardOutput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: paint";
        QTest::newRow("-h") << QStringList{"-h"} << "Usage: paint";
        QTest::newRow("--version") << QStringList{"--version"} << "paint " PAINT_VERSION;
        QTest::newRow("--version after another") << QStringList{"x", "--version"} << "paint ";
        // Answered even where it stands as an option's value.
        QTest::newRow("-h after -style") << QStringList{"-style", "-h"} << "Usage: paint";
        QTest::newRow("--version after -qwindowtitle")
            << QStringList{"-qwindowtitle", "--version"} << "paint " PAINT_VERSION;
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
        // Every option of Qt 6.4's that takes a value (QCoreApplication, QGuiApplication,
        // QApplication, the xcb platform), alike, and before there is a display to use.
        for (const char* option :
             {"-platform", "-platformpluginpath", "-platformtheme", "-qwindowgeometry", "-geometry",
              "-qwindowtitle", "-title", "-qwindowicon", "-icon", "-plugin", "-session", "-style",
              "-stylesheet", "-display", "-name", "-visual", "-qmljsdebugger", "--platform"})
            for (const auto& [where, environment] :
                 {std::pair{"", display}, {", no display", none}})
                QTest::addRow("%s without a value%s", option, where)
                    << QStringList{option} << environment
                    << QString("paint: the option \"%1\" needs a value (see paint --help)")
                           .arg(option);
        for (const auto& [where, environment] : {std::pair{"", display}, {", no display", none}}) {
            // The next argument is an option of its own, not the value.
            QTest::addRow("-qwindowtitle before -reverse%s", where)
                << QStringList{"-qwindowtitle", "-reverse"} << environment
                << "paint: the option \"-qwindowtitle\" needs a value (see paint --help)";
            QTest::addRow("-style=, empty%s", where)
                << QStringList{"-style="} << environment
                << "paint: the option \"-style=\" needs a value (see paint --help)";
            // An empty argument is no value, given apart as given with "=".
            QTest::addRow("-style and an empty argument%s", where)
                << QStringList{"-style", ""} << environment
                << "paint: the option \"-style\" needs a value (see paint --help)";
            QTest::addRow("-qwindowtitle and an empty argument, then -reverse%s", where)
                << QStringList{"-qwindowtitle", "", "-reverse"} << environment
                << "paint: the option \"-qwindowtitle\" needs a value (see paint --help)";
            // Qt takes "=value" for -style, -stylesheet and -qmljsdebugger only.
            QTest::addRow("-platform=xcb%s", where)
                << QStringList{"-platform=xcb"} << environment
                << "paint: Qt's option \"-platform\" takes its value as the next argument: "
                   "-platform xcb (see paint --help)";
            QTest::addRow("--display=:0%s", where)
                << QStringList{"--display=:0"} << environment
                << "paint: Qt's option \"--display\" takes its value as the next argument: "
                   "--display :0 (see paint --help)";
            QTest::addRow("-platform=, empty%s", where)
                << QStringList{"-platform="} << environment
                << "paint: the option \"-platform=\" needs a value (see paint --help)";
            // Values Qt would pass over with a warning, opening the window all the same.
            QTest::addRow("-style with no such style%s", where)
                << QStringList{"-style", "nonexistent"} << environment
                << "paint: cannot use the style \"nonexistent\" named with -style; name one "
                   "that is installed (" +
                       QStyleFactory::keys().join(", ") + "), or leave the option out";
            QTest::addRow("-style= with no such style%s", where)
                << QStringList{"-style=windows9x"} << environment
                << "paint: cannot use the style \"windows9x\" named with -style; name one that "
                   "is installed (" +
                       QStyleFactory::keys().join(", ") + "), or leave the option out";
            QTest::addRow("-stylesheet with no such file%s", where)
                << QStringList{"-stylesheet", "/nonexistent"} << environment
                << "paint: cannot read the style sheet \"/nonexistent\" named with "
                   "-stylesheet; name a file that is there and readable, or leave the option out";
            QTest::addRow("-stylesheet= naming a folder%s", where)
                << QStringList{"-stylesheet=/tmp"} << environment
                << "paint: cannot read the style sheet \"/tmp\" named with -stylesheet; name a "
                   "file that is there and readable, or leave the option out";
            // Qt 4's X11 option: Qt 6 has it no more.
            QTest::addRow("-sync%s", where) << QStringList{"-sync"} << environment
                                            << "paint: \"-sync\" is not an option of paint (see "
                                               "paint --help)";
        }
        // Options of the X11 platform where another one is used.
        for (const char* option : {"-display", "-geometry", "-name"})
            QTest::addRow("%s on offscreen", option)
                << QStringList{"-platform", "offscreen", option, "x"} << display
                << QString("paint: the option \"%1\" works only on X11; add -platform xcb to use "
                           "it (see paint --help)")
                       .arg(option);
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
        QTest::newRow("-qmljsdebugger, -qdevel, -widgetcount") << QStringList{
            "-platform", "offscreen", "-qmljsdebugger", "x", "-qdevel", "-widgetcount"};
        QTest::newRow("-qwindowgeometry with a value that begins with a dash")
            << QStringList{"-platform", "offscreen", "-qwindowgeometry", "-0-0"};
        QTest::newRow("-stylesheet=, -session, -platformtheme") << QStringList{
            "-platform",      "offscreen", "-stylesheet=" + styleSheet(), "-session", "x",
            "-platformtheme", "none"};
        QTest::newRow("-stylesheet, -style in capitals") << QStringList{
            "-platform", "offscreen", "-stylesheet", styleSheet(), "-style", "FUSION"};
    }
    void qtsOwnOptionsAreTaken() {
        QFETCH(QStringList, arguments);
        const Run run = Start(arguments, {}, 1500);
        QCOMPARE(run.status, -2); // the window opened and the program kept running
        QVERIFY2(!run.err.contains("paint:"), qPrintable(run.err));
    }

    // What is said on standard error while the application object is made (where libxcb
    // would write an X server's refusal) is held back only until it is made: with
    // QT_DEBUG_PLUGINS, Qt's word that it looks at the platform plugin it loads then.
    void whatIsSaidWhileStartingIsPassedOn() {
        const Run run = Start({"-platform", "offscreen"}, {"QT_DEBUG_PLUGINS=1"}, 1500);
        QCOMPARE(run.status, -2); // the window opened and the program kept running
        QVERIFY2(run.err.contains("/platforms/libqoffscreen.so"), qPrintable(run.err.left(2000)));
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
        // A factor for each screen, by place or by name: judged each as QT_SCALE_FACTOR is.
        const QString factors = "paint: QT_SCREEN_SCALE_FACTORS=\"%1\" has a scale paint "
                                "cannot show its window at; set numbers from 0.5 to 16, or "
                                "unset it";
        for (const char* value : {"100000", "1e-300", "17", "0", "1.5;17", "DP-1=2;HDMI-1=abc",
                                  "screen=0.1", "x"})
            QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", value)
                << "QT_SCREEN_SCALE_FACTORS" << value << factors.arg(value);
        for (const char* value : {"1.5", "1;2", "DP-1=2;HDMI-1=0.5", "16;"})
            QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", value)
                << "QT_SCREEN_SCALE_FACTORS" << value << QString();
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
            << QStringList{"\":4093\"", "no X server answers there", "desktop session", "xvfb-run"};
        QTest::newRow("-display that points at nothing")
            << QStringList{"DISPLAY", "QT_QPA_PLATFORM"} << QStringList{"-display", ":4092"}
            << QStringList{"\":4092\"", "no X server answers there", "xvfb-run"};
        // libxcb connects over TCP to a display with a host name; nothing listens at its port.
        QTest::newRow("a display on a host, where nothing listens")
            << QStringList{"DISPLAY=localhost:4093", "QT_QPA_PLATFORM"} << QStringList{}
            << QStringList{"\"localhost:4093\"", "no X server answers there"};
        // Of the plugins installed, only those a desktop user would choose are named.
        QTest::newRow("unknown QT_QPA_PLATFORM")
            << QStringList{"QT_QPA_PLATFORM=nonesuch"} << QStringList{}
            << QStringList{"\"nonesuch\"", "QT_QPA_PLATFORM", "installed (xcb, wayland)"};
        QTest::newRow("a Wayland socket where no compositor answers")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=/nonexistent/wayland-9"}
            << QStringList{} << QStringList{"\"/nonexistent/wayland-9\"", "-platform xcb"};
        QTest::newRow("-platform wayland where no compositor answers")
            << QStringList{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY=/nonexistent/wayland-9"}
            << QStringList{"-platform", "wayland"}
            << QStringList{"\"/nonexistent/wayland-9\"", "-platform xcb"};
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

    // Its messages going nowhere do not end the program: a write to a pipe or a socket whose
    // other end has gone (a reader that quit, a peer that went away) fails, and the program
    // goes on as it would have. Here it says it has no display, into the closed pipe, and
    // ends with that failure's status, not killed by the failed write.
    void writesThatFailDoNotEndTheProgram() {
        const std::optional<Ending> ending =
            RunIntoAClosedPipe({"DISPLAY=:4093", "QT_QPA_PLATFORM"});
        QVERIFY2(ending, "the program could not be started, or did not end");
        QVERIFY2(ending->signal == 0, qPrintable(QString("ended by signal %1 (%2)")
                                                     .arg(ending->signal)
                                                     .arg(strsignal(ending->signal))));
        QCOMPARE(ending->status, 1);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
