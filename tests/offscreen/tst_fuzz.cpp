// Seeded random input through the real window, far more than a person would give it, with
// the program's invariants checked as it goes. A failure prints its seed and the shortest
// sequence of actions found that still fails; PAINT_FUZZ_REPLAY replays such a sequence.
//
//   PAINT_FUZZ_EVENTS=10000000 PAINT_FUZZ_SEED=42 build/tests/tst_fuzz
//
// The seed is fixed unless PAINT_FUZZ_SEED names one ("random" for a fresh one).
#include "support/formdriver.h"
#include "support/pixels.h"
#include "support/seed.h"
#include "support/shrink.h"
#include "support/sketch.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <unistd.h>

namespace {

// One thing a user does. Written as text so that a failing sequence can be replayed:
//   P1@x,y  press button 1 (2 right, 3 middle)   R2@x,y  release       M@x,y  move
//   D1@x,y  double click                         C:Name  click a control at its centre
//   S:Name  Space on a control                   K:a     a key to the focused control
//   T       Tab
struct Action {
    char kind;
    int button;
    QPoint at;
    QString name;

    explicit Action(char kind, int button = 0, QPoint at = {}, QString name = {})
        : kind(kind), button(button), at(at), name(std::move(name)) {}

    QString ToText() const {
        switch (kind) {
        case 'P':
        case 'R':
        case 'D':
            return QString("%1%2@%3,%4").arg(kind).arg(button).arg(at.x()).arg(at.y());
        case 'M':
            return QString("M@%1,%2").arg(at.x()).arg(at.y());
        case 'C':
        case 'S':
        case 'K':
            return QString("%1:%2").arg(kind).arg(name);
        default:
            return QString(kind);
        }
    }
    static std::optional<Action> FromText(const QString& text) {
        if (text.isEmpty()) return std::nullopt;
        Action a(text[0].toLatin1());
        if (text.contains('@')) {
            const QStringList xy = text.section('@', 1).split(',');
            if (xy.size() != 2) return std::nullopt;
            a.at = QPoint(xy[0].toInt(), xy[1].toInt());
            a.button = text.section('@', 0, 0).mid(1).toInt();
        } else if (text.contains(':')) {
            a.name = text.section(':', 1);
        }
        return a;
    }
};
using Actions = QList<Action>;

QString ToText(const Actions& actions) {
    QStringList words;
    for (const Action& a : actions)
        words << a.ToText();
    return words.join(' ');
}

Qt::MouseButton Button(int number) {
    return number == 1 ? Qt::LeftButton : number == 2 ? Qt::RightButton : Qt::MiddleButton;
}

const QStringList kControls{"Button1",    "ToggleBox1", "ToggleBox2", "ToggleBox3", "ToggleBox4",
                            "ToggleBox5", "ToggleBox6", "ToggleBox7", "ToggleBox8", "Shape1",
                            "Shape2",     "Shape3",     "Shape4",     "Shape5",     "Shape6",
                            "Shape7",     "TrackBar1",  "Memo1"};
const QStringList kKeys{"a",      "z",        "Return", "Space", "Up",       "Down",
                        "PageUp", "PageDown", "Home",   "End",   "Backspace"};

Actions Generate(quint64 seed, qint64 count) {
    QRandomGenerator random(seed);
    auto pick = [&](int n) { return int(random.bounded(n)); };
    auto point = [&]() -> QPoint {
        switch (pick(10)) {
        case 0: // far outside, wherever a captured mouse can go
            return {pick(2000001) - 1000000, pick(2000001) - 1000000};
        case 1: { // on or just beside the picture's edges
            const int x = 23 + pick(3) + (pick(2) ? 376 : 0),
                      y = 31 + pick(3) + (pick(2) ? 243 : 0);
            return pick(2) ? QPoint(x, 32 + pick(244)) : QPoint(24 + pick(377), y);
        }
        case 2:
        case 3: // anywhere in the window, controls included
            return {pick(401), pick(306)};
        default: // over the picture
            return {24 + pick(377), 32 + pick(244)};
        }
    };
    Actions actions;
    actions.reserve(count);
    while (actions.size() < count) {
        const int roll = pick(100);
        if (roll < 45)
            actions.append(Action('M', 0, point()));
        else if (roll < 60)
            actions.append(Action('P', 1 + pick(3), point()));
        else if (roll < 75)
            actions.append(Action('R', 1 + pick(3), point()));
        else if (roll < 78)
            actions.append(Action('D', 1 + pick(3), point()));
        else if (roll < 90)
            actions.append(Action('C', 0, {}, kControls[pick(int(kControls.size()))]));
        else if (roll < 93)
            actions.append(Action('S', 0, {}, kControls[1 + pick(8)]));
        else if (roll < 95)
            actions.append(Action('T'));
        else
            actions.append(Action('K', 0, {}, kKeys[pick(int(kKeys.size()))]));
    }
    return actions;
}

qint64 ResidentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Plays actions on a fresh window and checks the invariants after each one.
class Session {
public:
    Session() {
        for (QWidget* control : form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            bounds_.append({control, control->geometry()});
    }
    ~Session() {
        // Nothing may stay held for the next session.
        for (int b = 1; b <= 3; ++b)
            if (buttons_ & Button(b)) Send(QEvent::MouseButtonRelease, Button(b), QPoint(-50, -50));
    }

    TForm1& form() const { return driver_.form(); }

    // Returns what went wrong, or nothing.
    QString Play(const Action& a) {
        const qint64 before = form().Image1->Canvas().Bitmap().cacheKey();
        const bool untouchable = Untouchable(a);
        Do(a);
        const QImage& bitmap = form().Image1->Canvas().Bitmap();
        if (bitmap.size() != QSize(377, 244)) return "the bitmap changed size";
        int tools = 0;
        for (TToggleBox* tool : {form().ToggleBox1, form().ToggleBox2, form().ToggleBox3,
                                 form().ToggleBox4, form().ToggleBox8})
            tools += tool->Checked();
        if (tools > 1) return "more than one tool button is down";
        if (untouchable && bitmap.cacheKey() != before)
            return "the picture changed without a button held on it";
        if (++played_ % 997 == 0) return CheckAll();
        return {};
    }

    QString CheckAll() const {
        const QImage& bitmap = form().Image1->Canvas().Bitmap();
        for (int y = 0; y < bitmap.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
            for (int x = 0; x < bitmap.width(); ++x)
                if (!IsSwatchColour(row[x]))
                    return QString("pixel %1,%2 is %3, not a swatch colour")
                        .arg(x)
                        .arg(y)
                        .arg(row[x], 8, 16, QChar('0'));
        }
        for (auto [control, geometry] : bounds_)
            if (control != form().Memo1 && control->geometry() != geometry)
                return control->objectName() + " moved";
        return {};
    }

private:
    // A move with no button held, or typing and pressing into the text box, never draws.
    bool Untouchable(const Action& a) const {
        if (a.kind == 'M') return buttons_ == Qt::NoButton;
        if (a.kind == 'K')
            return buttons_ == Qt::NoButton && QApplication::focusWidget() == form().Memo1;
        const bool onTextBox = form().Memo1->isVisible() && form().Memo1->geometry().contains(a.at);
        return a.kind == 'P' && buttons_ == Qt::NoButton && onTextBox;
    }

    void Send(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QWindow* window = driver_.window();
        if (type == QEvent::MouseButtonPress)
            buttons_ |= button;
        else if (type == QEvent::MouseButtonRelease)
            buttons_ &= ~button;
        timestamp_ += type == QEvent::MouseMove ? 7 : 300;
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons_,
                            type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier,
                            timestamp_);
        qApp->processEvents();
    }

    void Do(const Action& a) {
        switch (a.kind) {
        case 'P':
            return Send(QEvent::MouseButtonPress, Button(a.button), a.at);
        case 'R':
            return Send(QEvent::MouseButtonRelease, Button(a.button), a.at);
        case 'M':
            return Send(QEvent::MouseMove, Qt::NoButton, a.at);
        case 'D':
            for (int i = 0; i < 2; ++i) {
                Send(QEvent::MouseButtonPress, Button(a.button), a.at);
                timestamp_ -= 299; // close enough together to be a double click
                Send(QEvent::MouseButtonRelease, Button(a.button), a.at);
                timestamp_ -= 299;
            }
            return;
        case 'C':
        case 'S': {
            auto* control = form().findChild<QWidget*>(a.name, Qt::FindDirectChildrenOnly);
            if (!control || !control->isVisible()) return;
            if (a.kind == 'S') {
                control->setFocus();
                QTest::keyClick(driver_.window(), Qt::Key_Space);
                return;
            }
            const QPoint centre = control->geometry().center();
            Send(QEvent::MouseButtonPress, Qt::LeftButton, centre);
            Send(QEvent::MouseButtonRelease, Qt::LeftButton, centre);
            return;
        }
        case 'T':
            QTest::keyClick(driver_.window(), Qt::Key_Tab);
            return;
        case 'K': {
            static const QHash<QString, Qt::Key> keys{{"a", Qt::Key_A},
                                                      {"z", Qt::Key_Z},
                                                      {"Return", Qt::Key_Return},
                                                      {"Space", Qt::Key_Space},
                                                      {"Up", Qt::Key_Up},
                                                      {"Down", Qt::Key_Down},
                                                      {"PageUp", Qt::Key_PageUp},
                                                      {"PageDown", Qt::Key_PageDown},
                                                      {"Home", Qt::Key_Home},
                                                      {"End", Qt::Key_End},
                                                      {"Backspace", Qt::Key_Backspace}};
            QTest::keyClick(driver_.window(), keys.value(a.name, Qt::Key_A));
            return;
        }
        }
    }

    FormDriver driver_;
    QList<std::pair<QWidget*, QRect>> bounds_;
    Qt::MouseButtons buttons_;
    int timestamp_ = 1000;
    qint64 played_ = 0;
};

// The index of the first action whose invariants fail, and why; -1 if none fails.
std::pair<qsizetype, QString> FirstFailure(const Actions& actions) {
    Session session;
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (QString why = session.Play(actions[i]); !why.isEmpty()) return {i, why};
    if (QString why = session.CheckAll(); !why.isEmpty()) return {actions.size() - 1, why};
    return {-1, {}};
}

// Right-clicking the text box opens its menu, which runs an event loop of its own; it is
// closed again at once, so that the input can go on.
void CloseMenus() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

} // namespace

class TestFuzz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Events far outside the window are the point here, and so are the text box menus
        // they open; QTest and the offscreen platform would warn of each.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (!text.contains("outside target window") &&
                !text.startsWith("This plugin does not support"))
                fprintf(stderr, "%s\n", qPrintable(text));
            if (type == QtFatalMsg) abort();
        });
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, closer, &CloseMenus);
        closer->start(5);
    }

    void randomInputKeepsTheInvariants() {
        const QByteArray replay = qgetenv("PAINT_FUZZ_REPLAY");
        Actions actions;
        quint64 seed = 0;
        if (!replay.isEmpty()) {
            for (const QString& word : QString::fromUtf8(replay).split(' ', Qt::SkipEmptyParts))
                if (auto action = Action::FromText(word)) actions.append(*action);
            qInfo("replaying %lld actions", qlonglong(actions.size()));
        } else {
            const qint64 count = qEnvironmentVariableIsSet("PAINT_FUZZ_EVENTS")
                                     ? qgetenv("PAINT_FUZZ_EVENTS").toLongLong()
                                     : 100000;
            seed = SeedFromEnvironment("PAINT_FUZZ_SEED", 1);
            qInfo("seed %llu, %lld actions (PAINT_FUZZ_SEED, PAINT_FUZZ_EVENTS)", seed, count);
            actions = Generate(seed, count);
        }
        QElapsedTimer timer;
        timer.start();
        qint64 warmedUp = 0, grown = 0, played = 0;
        std::pair<qsizetype, QString> failure{-1, {}};
        {
            Session session;
            for (qsizetype i = 0; i < actions.size() && failure.first < 0; ++i, ++played) {
                if (QString why = session.Play(actions[i]); !why.isEmpty()) failure = {i, why};
                if (i == actions.size() / 5) warmedUp = ResidentBytes();
            }
            if (failure.first < 0)
                if (QString why = session.CheckAll(); !why.isEmpty())
                    failure = {actions.size() - 1, why};
            grown = ResidentBytes() - warmedUp;
        }
        qInfo("%lld actions in %lld ms, resident size grew %lld KiB after warm-up",
              qlonglong(played), timer.elapsed(), grown / 1024);
        if (failure.first >= 0) {
            const Actions shortest = ShrinkFailing<Action>(
                actions, failure.first + 1,
                [](const Actions& a) -> std::optional<qsizetype> {
                    if (const qsizetype index = FirstFailure(a).first; index >= 0) return index + 1;
                    return std::nullopt;
                },
                60000);
            QFAIL(qPrintable(QString("seed %1: action %2 failed: %3\nshortest failing sequence "
                                     "(%4 actions; replay with PAINT_FUZZ_REPLAY):\n%5")
                                 .arg(seed)
                                 .arg(failure.first)
                                 .arg(failure.second)
                                 .arg(shortest.size())
                                 .arg(ToText(shortest))));
        }
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizers hold freed memory back on purpose; without them, a long session
        // must not keep growing.
        if (actions.size() >= 50000)
            QVERIFY2(grown < 16 * 1024 * 1024,
                     qPrintable(QString("grew %1 KiB").arg(grown / 1024)));
#endif
    }

    // Figures that are hard to get right, dragged through the window: each is the figure its
    // corners make, worked out by hand, is what the canvas draws for the same corners, and
    // is only in the pen and fill colours.
    void hostileSingleCases_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("width");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        const QList<std::tuple<const char*, QPoint, QPoint>> boxes{
            {"zero size", {150, 100}, {150, 100}},
            {"one pixel high", {50, 100}, {300, 101}},
            {"one pixel wide", {200, 20}, {201, 220}},
            {"down-right", {40, 30}, {300, 200}},
            {"up-left", {300, 200}, {40, 30}},
            {"down-left", {300, 30}, {40, 200}},
            {"up-right", {40, 200}, {300, 30}},
            {"entirely above and left", {-500, -400}, {-100, -50}},
            {"entirely below and right", {1000, 900}, {3000, 2000}},
            {"spanning a million", {-1000000, -1000000}, {1000000, 1000000}},
        };
        for (auto [tool, name] : {std::pair{"ToggleBox8", "line"},
                                  {"ToggleBox2", "rectangle"},
                                  {"ToggleBox3", "ellipse"}})
            for (int width : {1, 2, 19, 20})
                for (auto [box, from, to] : boxes)
                    QTest::addRow("%s, width %d, %s", name, width, box)
                        << tool << width << from << to;
    }
    void hostileSingleCases() {
        QFETCH(QString, tool);
        QFETCH(int, width);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        FormDriver driver;
        TForm1& form = driver.form();
        driver.SetWidth(width);
        driver.Click(form.findChild<TToggleBox*>(tool));
        // The left button takes the mouse for the picture; a right press anywhere then
        // reaches it too, so the figure's first corner can lie anywhere, as can its second.
        driver.Press(Qt::LeftButton, {188, 122});
        driver.Move(from);
        driver.Press(Qt::RightButton, from);
        driver.Move(to);
        driver.Release(Qt::RightButton, to);
        driver.Release(Qt::LeftButton, to); // draws the same figure once more
        Sketch expected;
        if (tool == "ToggleBox8")
            expected.Stroke({from, to}, width);
        else if (tool == "ToggleBox2")
            expected.Box(from, to, kBlack, kBlack, width);
        else
            expected.Oval(from, to, kBlack, kBlack, width);
        const QString mismatch = expected.Mismatch(driver.Bitmap());
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(driver.Bitmap(), FormDriver::Expected([&](TCanvas& c) {
                     c.Pen = {clBlack, width};
                     c.Brush = {clBlack};
                     if (tool == "ToggleBox8")
                         c.Line(from.x(), from.y(), to.x(), to.y());
                     else if (tool == "ToggleBox2")
                         c.Rectangle(from.x(), from.y(), to.x(), to.y());
                     else
                         c.Ellipse(from.x(), from.y(), to.x(), to.y());
                 }));
        QCOMPARE(driver.Count(ToRgb(clBlack)) + driver.Count(ToRgb(clWhite)), 377 * 244);
    }
};

PAINT_TEST_MAIN(TestFuzz)
#include "tst_fuzz.moc"
