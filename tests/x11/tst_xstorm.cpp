// A seeded storm of real X input against the built program: every mouse button, chords,
// double and triple clicks, key storms with modifiers, pastes, and the window moved,
// resized, unmapped and mapped, as a careless user, a script or a window manager may do.
// It reaches what the in-process fuzzer cannot: the clipboard and the selections, the X
// server's grabs, requests from outside. It runs with nobody owning the selections (as
// after logging in), with another program owning them, and with programs that own them and
// quit in the middle of the next paste, one after another.
//
// Afterwards the program must be alive and responsive, every pixel of the picture in view a
// swatch colour, and the screen the same once the whole window is painted afresh. A failure
// prints the seed and the shortest sequence found that still fails, and writes it to a file
// beside the screenshot (a long one is more than an environment variable may hold);
//   PAINT_STORM_SEED=N  PAINT_STORM_SECONDS=S  PAINT_STORM_REPLAY="actions"
//   PAINT_STORM_REPLAY_FILE=path
// choose the seed, the length of each storm, or replay a sequence, given or from a file
// (actions apart by spaces or new lines). Each row's seed is fixed,
// so that every run of a commit sends the same actions; PAINT_STORM_SEED=random takes a fresh
// one (scripts/soak does, again and again).
#include "support/pixels.h"
#include "support/places.h"
#include "support/seed.h"
#include "support/shrink.h"
#include "support/xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <memory>
#include <optional>

namespace {

constexpr QPoint kHome{947, 155};
constexpr QPoint kAway{5, 5}; // on the screen, far from the window

// The controls a click may aim at, in window coordinates.
const QList<QPoint> kControls{kClear,    kPencil,   kLine,     kRectangle, kEllipse,  kText,
                              kEraser,   kPen,      kFill,     Swatch(1),  Swatch(2), Swatch(3),
                              Swatch(4), Swatch(5), Swatch(6), Swatch(7),  {12, 150}};
const QStringList kKeys{"a",      "v",    "x",      "c",      "z",         "Tab",    "space",
                        "Return", "Home", "End",    "Up",     "Down",      "Left",   "Right",
                        "Prior",  "Next", "Insert", "Delete", "BackSpace", "Escape", "Menu"};
const QStringList kModifiers{"Control_L", "Shift_L", "Alt_L"};

// One thing done to the program, as text so that a sequence can be printed and replayed:
//   M@x,y  pointer to a window point    P3 / R3  press / release button 3 (1 to 9)
//   K:key  press and release a key     H:mod+key  the key with a modifier held
//   Z:w,h  resize the window           W:x,y  move the window    U  unmap and map it again
//   O:step  where the last has gone, a new selection owner that quits at that step of the
//           next transfer (targets, type, incr: see hostile_owner.cpp)
using Action = QString;
using Actions = QStringList;

const QStringList kOwnerSteps{"targets", "type", "incr"};

// With hostile owners, half the pastes come after a new owner takes the selections.
Actions Generate(quint64 seed, int count, bool hostileOwners) {
    QRandomGenerator random(seed);
    auto pick = [&](int n) { return int(random.bounded(n)); };
    auto point = [&]() -> QPoint {
        switch (pick(8)) {
        case 0:
            return {pick(1200) - 400, pick(900) - 300}; // around the window, often off it
        case 1:
            return kControls[pick(int(kControls.size()))] + QPoint(pick(9) - 4, pick(9) - 4);
        default:
            return {24 + pick(377), 32 + pick(244)}; // over the picture
        }
    };
    auto button = [&] { return pick(4) ? 1 + pick(3) : 1 + pick(9); };
    Actions actions;
    while (actions.size() < count) {
        const int roll = pick(1000);
        if (roll < 380) {
            const QPoint at = point();
            actions << QString("M@%1,%2").arg(at.x()).arg(at.y());
        } else if (roll < 530) {
            actions << QString("P%1").arg(button());
        } else if (roll < 690) {
            actions << QString("R%1").arg(button());
        } else if (roll < 760) { // a double or triple click where the pointer is
            const int b = button();
            for (int i = 2 + pick(2); i > 0; --i)
                actions << QString("P%1").arg(b) << QString("R%1").arg(b);
        } else if (roll < 840) { // a click on a control, the text tool more often than others
            const QPoint at = pick(4) ? kControls[pick(int(kControls.size()))] : kText;
            actions << QString("M@%1,%2").arg(at.x()).arg(at.y()) << "P1"
                    << "R1";
        } else if (roll < 870) { // a paste, by each of the three ways
            if (hostileOwners && pick(2)) actions << "O:" + kOwnerSteps[pick(3)];
            const int way = pick(3);
            actions << (way == 0   ? "H:Control_L+v"
                        : way == 1 ? "H:Shift_L+Insert"
                                   : "P2")
                    << (way == 2 ? "R2" : "K:End");
        } else if (roll < 930) {
            actions << "K:" + kKeys[pick(int(kKeys.size()))];
        } else if (roll < 985) {
            actions << "H:" + kModifiers[pick(int(kModifiers.size()))] + "+" +
                           kKeys[pick(int(kKeys.size()))];
        } else if (roll < 991) {
            const bool huge = pick(3) == 0;
            actions << QString("Z:%1,%2")
                           .arg(huge ? 32767 : 1 + pick(1200))
                           .arg(huge ? 32767 : 1 + pick(900));
        } else if (roll < 997) {
            actions << QString("W:%1,%2").arg(pick(3000) - 500).arg(pick(2000) - 300);
        } else {
            actions << "U";
        }
    }
    return actions;
}

unsigned long Keysym(const QString& name) {
    return XStringToKeysym(name.toLatin1().constData());
}

// Plays a sequence on the program; tells whether the program was still running at the end,
// and how far it got otherwise.
struct Played {
    bool alive = true;
    qsizetype upTo = 0; // actions sent before the program was found gone
};

Played Play(const VirtualScreen& screen, ProgramWindow& paint, const Actions& actions) {
    int held = 0; // the buttons held, as bits
    Played played;
    std::unique_ptr<HostileOwner> owner;
    for (const Action& a : actions) {
        ++played.upTo;
        const QString arg = a.mid(2);
        switch (a[0].toLatin1()) {
        case 'M': {
            const QStringList xy = a.mid(2).split(',');
            paint.MoveTo({xy[0].toInt(), xy[1].toInt()});
            break;
        }
        case 'P':
            held |= 1 << a.mid(1).toInt();
            paint.Press(a.mid(1).toInt());
            break;
        case 'R':
            held &= ~(1 << a.mid(1).toInt());
            paint.Release(a.mid(1).toInt());
            break;
        case 'K':
            paint.Key(Keysym(arg));
            break;
        case 'H':
            paint.Chord(Keysym(arg.section('+', 0, 0)), Keysym(arg.section('+', 1)));
            break;
        case 'Z': {
            const QStringList wh = arg.split(',');
            paint.Resize(wh[0].toInt(), wh[1].toInt());
            // The window's answer comes before the next request, as from a window manager.
            // (Requests far beyond the screen at a thousand a second still make Qt's
            // backing store follow them for a while: Qt's, and noted.)
            QTest::qSleep(100);
            break;
        }
        case 'W': {
            const QStringList xy = arg.split(',');
            paint.MoveWindow({xy[0].toInt(), xy[1].toInt()});
            break;
        }
        case 'U':
            paint.Unmap();
            paint.Map();
            break;
        case 'O':
            if (owner && owner->Running()) break;
            // Fewer strange formats than a test of one paste offers: many owners come and go.
            owner = std::make_unique<HostileOwner>(screen, arg.toLatin1().constData(), 1000);
            if (owner->ok()) owner->Arm();
            break;
        }
        if (played.upTo % 25 == 0) {
            QTest::qSleep(1); // a storm, but one the program can keep up with
            if (!paint.Alive()) {
                played.alive = false;
                break;
            }
        }
    }
    for (int b = 1; b <= 9; ++b) // nothing stays held
        if (held & (1 << b)) paint.Release(b);
    if (played.alive) {
        QTest::qSleep(200);
        played.alive = paint.Alive();
    }
    return played;
}

// Points of the picture that no control covers, one at each of its edges outside the part
// in view: in the gaps of the top row between CLEAR and "ceruzka" and right of "guma", below
// the track bar, and in the bottom rows over the swatches between black and white. A text box
// lies right of and below its top-left corner, the last press; so one that covers all four
// covers the whole picture in view, its frame outside it, at most its right edge on the last
// column. Any other box leaves one of them to the picture, where a click places it with no
// size. (A box placed from a press on the picture cannot cover both of the first two; one
// placed from a press away from it, another button held, can cover them and not the bottom
// one: its frame then crosses the picture in view.)
constexpr QPoint kOffAnyBox[] = {{44, 32}, {24, 272}, {400, 32}, {115, 275}};

// Puts the program where its whole picture can be seen: the window back at its place and
// size, no menu open, the pointer away (no tooltip, no hover), and the text box, if shown,
// out of the way. The box lies above most controls, "text" among them, and can lie anywhere;
// so the text tool is chosen from the keyboard, from "ciara", which lies above the box: a
// click on it (whatever it does to "ciara") and five Tabs on round to CLEAR and to "text",
// where Space leaves "text" down either way. A click at a point no box covers then places the
// box there with no size. A box that covers every such point takes the clicks instead, and
// its text is deleted so that only its white shows, the focus moved on so that no caret
// blinks. The program may still be at the storm's end (a paste from an owner that quit
// waits for Qt's time-out): each step waits until it has caught up with the last.
void Tidy(ProgramWindow& paint) {
    int step = 0;
    auto caughtUp = [&] {
        QElapsedTimer waited;
        waited.start();
        const bool answered = paint.CaughtUp(30000);
        ++step;
        if (!answered || waited.elapsed() > 1000)
            qInfo("tidying: the program %s after %.1f s, at step %d",
                  answered ? "caught up" : "had not caught up", waited.elapsed() / 1000.0, step);
    };
    paint.Map();
    paint.MoveWindow(kHome);
    paint.Resize(kClientSize.width(), kClientSize.height());
    caughtUp();
    paint.Key(XK_Escape);
    paint.Key(XK_Escape);
    caughtUp();
    paint.Click(kLine);
    caughtUp();
    for (int i = 0; i < 5; ++i)
        paint.Key(XK_Tab);
    paint.Key(XK_space);
    caughtUp();
    for (const QPoint at : kOffAnyBox) {
        paint.Click(at);
        caughtUp();
    }
    paint.Chord(XK_Control_L, XK_a);
    paint.Key(XK_Delete);
    paint.Key(XK_Tab);
    paint.MoveToOnScreen(kAway);
}

// What is wrong with the program after a storm, or nothing.
std::optional<QString> Check(ProgramWindow& paint) {
    if (!paint.Alive()) return "the program ended";
    // Under load, or under the sanitizers, the program may still be working through the
    // storm's input; how long it takes is not what is checked here, nor is a program that
    // keeps busy and still answers taken for one that does not.
    QElapsedTimer behind;
    behind.start();
    if (!paint.AwaitIdle(60000))
        qInfo("the program is still busy a minute after the storm; checked as it is");
    else if (behind.elapsed() > 2000)
        qInfo("the program was busy for %.1f s after the storm", behind.elapsed() / 1000.0);
    Tidy(paint);
    if (!paint.Alive()) return "the program ended while being tidied";
    // Responsive: a click on "ciara" (which no text box covers) shows on the screen, and a
    // second one takes it back.
    const QRect ciara(104, 0, 50, 33);
    const QImage before = paint.Grab().copy(ciara);
    paint.Click(kLine);
    paint.MoveToOnScreen(kAway);
    // Idle is not done: a paste from an owner that quit without answering holds the program
    // for Qt's 5 s wait for the answer, with no processor time used.
    if (!paint.WaitFor([&](const QImage& i) { return i.copy(ciara) != before; }, 15000))
        return "the program does not answer: a click on ciara shows nothing";
    QTest::qSleep(600); // past the double-click time, so the next click is a single one
    const QImage clicked = paint.Grab().copy(ciara);
    paint.Click(kLine);
    paint.MoveToOnScreen(kAway);
    if (!paint.WaitFor([&](const QImage& i) { return i.copy(ciara) != clicked; }, 10000))
        return "the program does not answer: ciara does not come up again";
    if (!paint.CaughtUp()) return "the program does not answer a ping";

    const QImage shown = paint.Grab().copy(kPictureInView);
    if (shown.size() != kPictureInView.size()) return "the window is not where it was put";
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!IsSwatchColour(shown.pixel(x, y)))
                return QString("the picture shows %1 at window %2,%3, not a swatch colour")
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(x + kPictureInView.x())
                    .arg(y + kPictureInView.y());
    // A new size makes the whole window paint afresh from the bitmap: the screen must not
    // change, or it was not showing the bitmap.
    paint.Resize(kClientSize.width() + 1, kClientSize.height());
    if (!paint.CaughtUp()) return "the program does not answer a ping";
    paint.Resize(kClientSize.width(), kClientSize.height());
    if (!paint.CaughtUp()) return "the program does not answer a ping";
    if (paint.Grab().copy(kPictureInView) != shown)
        return "the screen did not show the bitmap: painting afresh changed it";
    return std::nullopt;
}

// How many of the actions had been played when this sequence, on a fresh program, failed:
// ended the program, or, when more than that is asked, left it failing a check.
std::optional<qsizetype> FailsAfter(const VirtualScreen& screen, const Actions& actions,
                                    bool endsOnly) {
    ProgramWindow paint(screen, PAINT_EXECUTABLE);
    if (!paint.ok()) return std::nullopt;
    const Played played = Play(screen, paint, actions);
    if (!played.alive) return played.upTo;
    if (!endsOnly && Check(paint)) return actions.size();
    return std::nullopt;
}

// The sequence to replay, from PAINT_STORM_REPLAY or the file PAINT_STORM_REPLAY_FILE names;
// empty for a storm.
std::optional<Actions> ReplayFromEnvironment(QString* error) {
    if (qEnvironmentVariableIsSet("PAINT_STORM_REPLAY"))
        return qEnvironmentVariable("PAINT_STORM_REPLAY").split(' ', Qt::SkipEmptyParts);
    const QString path = qEnvironmentVariable("PAINT_STORM_REPLAY_FILE");
    if (path.isEmpty()) return Actions();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read PAINT_STORM_REPLAY_FILE " + path + ": " + file.errorString();
        return std::nullopt;
    }
    return QString::fromLatin1(file.readAll())
        .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// How to run a failing sequence again: from a file written here, and, when it is short
// enough to be read, given on the command line too.
QString ReplayLines(const Actions& actions, const QString& name, const QString& row) {
    QDir folder(QStringLiteral(FAILURE_SHOTS_DIR));
    folder.mkpath(".");
    QString file = name;
    file.replace(QRegularExpression("[^A-Za-z0-9_-]+"), "_");
    const QString path = folder.absoluteFilePath(file + ".replay");
    QFile out(path);
    const QByteArray text = actions.join(' ').toLatin1() + '\n';
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         out.write(text) == text.size() && out.flush();
    const QString run = QString(" %1 '%2:%3'")
                            .arg(QCoreApplication::applicationFilePath(),
                                 QString::fromLatin1(QTest::currentTestFunction()), row);
    QString lines;
    if (text.size() <= 4096)
        lines += "PAINT_STORM_REPLAY=\"" + actions.join(' ') + "\"" + run + "\n";
    lines += written ? "PAINT_STORM_REPLAY_FILE='" + path + "'" + run
                     : "(the sequence could not be written to " + path + ")";
    return lines;
}

int EnvNumber(const char* name, int otherwise) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

} // namespace

class TestXStorm : public QObject {
    Q_OBJECT
private slots:
    void theProgramWithstandsAStorm_data() {
        QTest::addColumn<bool>("selectionOwned");
        QTest::addColumn<bool>("hostileOwners");
        QTest::addColumn<quint64>("seed");     // of the storm, unless PAINT_STORM_SEED says
        QTest::addColumn<QString>("sequence"); // played instead of a storm
        QTest::newRow("nothing copied") << false << false << quint64(71062) << QString();
        QTest::newRow("text copied by another program")
            << true << false << quint64(2001) << QString();
        QTest::newRow("copied from programs that quit mid-paste")
            << false << true << quint64(7) << QString();
        // Sequences that leave the text box where the check must still see the picture.
        QTest::newRow("text box over the middle")
            << false << false << quint64(0)
            << QString("M@297,16 P1 R1 M@30,40 P1 M@200,150 M@390,270 R1");
        QTest::newRow("text box over the whole picture in view")
            << false << false << quint64(0) << QString("M@297,16 P1 R1 M@25,33 P1 M@900,700 R1");
        // Pressed again away from the picture while held: the box's corner is off the window.
        QTest::newRow("text box over the whole window")
            << false << false << quint64(0)
            << QString("M@297,16 P1 R1 M@200,150 P1 M@-300,-200 P3 M@1100,900 R3 R1");
        // Pressed again above the picture while held (seed 398691, shortened): the box covers
        // the top-left of the picture and not its bottom rows, its frame across the part in view.
        QTest::newRow("text box from above the picture over part of it")
            << false << false << quint64(0)
            << QString("M@297,16 P1 R1 M@361,54 P2 M@20,16 P1 M@236,292 R1 R2");
    }
    void theProgramWithstandsAStorm() {
        QFETCH(bool, selectionOwned);
        QFETCH(bool, hostileOwners);
        QFETCH(quint64, seed);
        QFETCH(QString, sequence);
        VirtualScreen screen;
        QVERIFY2(screen.ok(), "Xvfb did not start (is the xvfb package installed?)");
        std::optional<SelectionOwner> owner;
        if (selectionOwned) {
            // 3,000 bytes: longer than the box, in words it can wrap.
            owner.emplace(screen, QByteArray("pasted words ").repeated(230));
            QVERIFY2(owner->ok(), "xclip could not take the selection (is xclip installed?)");
        }
        seed = SeedFromEnvironment("PAINT_STORM_SEED", seed);
        const int seconds = EnvNumber("PAINT_STORM_SECONDS", 25);
        QString error;
        const std::optional<Actions> given = sequence.isEmpty()
                                                 ? ReplayFromEnvironment(&error)
                                                 : Actions(sequence.split(' ', Qt::SkipEmptyParts));
        QVERIFY2(given, qPrintable(error));
        const Actions& replay = *given;

        auto program = std::make_unique<ProgramWindow>(screen, PAINT_EXECUTABLE);
        ProgramWindow& paint = *program;
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        Actions sent;
        Played played;
        QElapsedTimer elapsed;
        elapsed.start();
        if (!replay.isEmpty()) {
            sent = replay;
            played = Play(screen, paint, sent);
        } else {
            // Rounds of fresh actions until the time is up, each from its own seed.
            for (quint64 round = 0; played.alive && elapsed.elapsed() < seconds * 1000; ++round) {
                const Actions actions = Generate(seed * 1000003 + round, 500, hostileOwners);
                const Played now = Play(screen, paint, actions);
                sent += actions.first(now.upTo);
                played = {now.alive, sent.size()};
            }
        }
        const long peakKiB = paint.PeakResidentKiB();
        const std::optional<QString> wrong =
            played.alive ? Check(paint) : std::optional<QString>("the program ended");
        qInfo("%s: %lld actions (%lld new owners) in %.1f s, the program's peak memory %ld MiB",
              replay.isEmpty() ? qPrintable(QString("seed %1").arg(seed)) : "replayed",
              qlonglong(sent.size()), qlonglong(sent.filter(QRegularExpression("^O:")).size()),
              elapsed.elapsed() / 1000.0, peakKiB / 1024);
        if (wrong) {
            const QString state = paint.State();
            const QString shot = paint.SaveShot(QString("storm-%1").arg(seed));
            // Gone before the sequence is shortened: its window, at the same place, would
            // lie over or under each fresh program's and be read as part of it.
            program.reset();
            const bool endsOnly = !played.alive;
            const Actions shortest =
                qEnvironmentVariableIsSet("PAINT_STORM_NO_SHRINK")
                    ? sent
                    : ShrinkFailing<Action>(
                          sent, played.upTo,
                          [&](const Actions& a) { return FailsAfter(screen, a, endsOnly); },
                          150000);
            QFAIL(qPrintable(
                QString("%1 (seed %2, screenshot %3); shortest failing sequence "
                        "found, %4 actions:\n%5")
                    .arg(*wrong + "; the window is " + state)
                    .arg(seed)
                    .arg(shot)
                    .arg(shortest.size())
                    .arg(ReplayLines(shortest,
                                     QString("storm-%1-%2").arg(seed).arg(QTest::currentDataTag()),
                                     QTest::currentDataTag()))));
        }
    }
};

QTEST_GUILESS_MAIN(TestXStorm)
#include "tst_xstorm.moc"
