// The built program while the desktop's scale changes, as GNOME's settings change it on X11
// (Xft/DPI, announced by an X settings manager): under each window manager the window keeps
// its size at the new scale and its place, scaled and fitted on the screen; a scale at which
// it would not fit on the screen is not taken, however it is announced.
#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <variant>

namespace {

// A window point at a scale: the screen's pixel at the middle of the desktop's.
QPoint Scaled(QPoint at, double scale) {
    return {int(std::lround((at.x() + 0.5) * scale - 0.5)),
            int(std::lround((at.y() + 0.5) * scale - 0.5))};
}

// A click and a drag, each step waited for: a window manager that has just let go of the
// window or restored it may hold the pointer for a moment (a click to focus), and the X
// server then hands the program a release with the next move's place, off the button.
void Press(ProgramWindow& paint, const QList<QPoint>& path) {
    paint.MoveTo(path.first());
    paint.CaughtUp();
    paint.Press(1);
    paint.CaughtUp();
    for (const QPoint& at : path)
        paint.MoveTo(at);
    paint.CaughtUp();
    paint.Release(1);
    paint.CaughtUp();
}

// Chooses a tool as a user does whose click a window manager took for the window's focus
// (on a window it has just restored or let go of: one click under xfwm4, two once under
// mutter 48 on busy cores): clicks its button again, up to three times, until it shows
// another face than before, the pointer away on the picture each time.
void ChooseTool(ProgramWindow& paint, QPoint button, double scale) {
    const QPoint away = Scaled(P(200, 200), scale);
    const QRect face(Scaled(button - QPoint(12, 6), scale), Scaled(button + QPoint(12, 6), scale));
    paint.MoveTo(away);
    paint.CaughtUp();
    const QImage before = paint.Grab().copy(face);
    for (int click = 0; click < 3; ++click) {
        Press(paint, {Scaled(button, scale)});
        paint.MoveTo(away);
        if (paint.WaitFor([&](const QImage& i) { return i.copy(face) != before; }, 2000)) return;
    }
}

// Whether the program still draws, the window at that scale: a line chosen with "ciara" and
// dragged shows, and the pencil's stroke too.
bool DrawsALine(ProgramWindow& paint, double scale = 1) {
    ChooseTool(paint, kLine, scale);
    Press(paint, {Scaled(P(300, 20), scale), Scaled(P(370, 20), scale)});
    if (!paint.WaitFor(
            [&](const QImage& i) { return i.pixel(Scaled(P(370, 20), scale)) == kBlack; })) {
        qWarning("the screen as it was: %s", qPrintable(paint.SaveShot("draws-line")));
        return false;
    }
    ChooseTool(paint, kPencil, scale);
    Press(paint, {Scaled(P(300, 60), scale), Scaled(P(335, 60), scale), Scaled(P(370, 60), scale)});
    if (paint.WaitFor(
            [&](const QImage& i) { return i.pixel(Scaled(P(350, 60), scale)) == kBlack; }))
        return true;
    qWarning("the screen as it was: %s", qPrintable(paint.SaveShot("draws")));
    return false;
}

// Whether the program's peak memory stays within 100 MiB of what it held when idle.
bool HeldLittleMore(const ProgramWindow& paint, long idleKiB) {
    return paint.PeakResidentKiB() - idleKiB < 100 * 1024;
}
QString Held(const ProgramWindow& paint, long idleKiB) {
    return QString("the program held %1 MiB at most, %2 MiB when idle")
        .arg(paint.PeakResidentKiB() / 1024)
        .arg(idleKiB / 1024);
}

// An X settings manager, as GNOME's settings daemon is one: xsettingsd, announcing the
// desktop's DPI (Xft/DPI) from a file of the test's own, again whenever it is told to.
class SettingsManager {
public:
    SettingsManager(const VirtualScreen& screen, int dpi) {
        if (!folder_.isValid() || !Write(dpi)) return;
        process_ = ChildProcess({"xsettingsd", "-c", Config()}, {"DISPLAY=" + screen.display()});
        ok_ = WaitUntil([&] { return screen.SelectionOwned("_XSETTINGS_S0"); }, 30000);
    }
    bool ok() const { return ok_; }
    bool Announce(int dpi) { return Write(dpi) && kill(process_.pid(), SIGHUP) == 0; }

private:
    std::string Config() const { return folder_.filePath("xsettingsd.conf").toStdString(); }
    bool Write(int dpi) {
        QFile file(QString::fromStdString(Config()));
        return file.open(QIODevice::WriteOnly) &&
               file.write(QByteArray("Xft/DPI ") + QByteArray::number(qint64(dpi) * 1024) + "\n") >
                   0;
    }
    QTemporaryDir folder_;
    ChildProcess process_;
    bool ok_ = false;
};

// A screen of the test's own with a window manager, or none, a settings manager announcing
// the desktop's DPI, and the program on it, framed where a window manager runs: what did not
// start is in `failed`.
struct Session {
    Session(const char* size, const QByteArray& windowManager, int dpi) : screen(size) {
        if (!screen.ok()) {
            failed = "Xvfb did not start";
            return;
        }
        if (!windowManager.isEmpty()) {
            manager.emplace(screen, windowManager.toStdString());
            if (!manager->ok()) {
                failed = "the window manager did not start (is it installed?)";
                return;
            }
        }
        settings.emplace(screen, dpi);
        if (!settings->ok()) {
            failed = "xsettingsd did not take the settings (is it installed?)";
            return;
        }
        paint.emplace(screen, PAINT_EXECUTABLE);
        if (!paint->ok())
            failed = paint->error();
        else if (manager && !WaitUntil([&] { return paint->Frame().top() > 0; }, 30000))
            failed = "the window manager gave no frame";
    }
    VirtualScreen screen;
    std::optional<WindowManager> manager;
    std::optional<SettingsManager> settings;
    std::optional<ProgramWindow> paint;
    QString failed;
};

// One setting as a settings manager writes it into _XSETTINGS_SETTINGS: an integer, or a
// string.
struct Setting {
    QByteArray name;
    std::variant<qint32, QByteArray> value;
    quint32 serial;
};

// The settings laid out by hand, least significant byte first, as the XSETTINGS protocol
// has it: byte order, serial, count, then each setting's type, name (padded to 4 bytes),
// serial and value, a string's length given unpadded and its bytes padded to 4.
QByteArray SettingsBytes(const QList<Setting>& settings, quint32 serial) {
    QByteArray bytes;
    auto u8 = [&](int v) { bytes.append(char(v)); };
    auto u16 = [&](quint16 v) { u8(v & 0xff), u8(v >> 8); };
    auto u32 = [&](quint32 v) { u16(quint16(v & 0xffff)), u16(quint16(v >> 16)); };
    auto pad = [&] {
        while (bytes.size() % 4)
            u8(0);
    };
    u8(0), u8(0), u8(0), u8(0);
    u32(serial);
    u32(quint32(settings.size()));
    for (const Setting& s : settings) {
        const bool text = std::holds_alternative<QByteArray>(s.value);
        u8(text ? 1 : 0), u8(0);
        u16(quint16(s.name.size()));
        bytes.append(s.name), pad();
        u32(s.serial);
        if (text) {
            const QByteArray& string = std::get<QByteArray>(s.value);
            u32(quint32(string.size()));
            bytes.append(string), pad();
        } else {
            u32(quint32(std::get<qint32>(s.value)));
        }
    }
    return bytes;
}

// A settings manager of the test's own that writes the settings property byte by byte,
// for layouts xsettingsd does not make: a setting listed twice, strings of any length.
class HandWrittenSettings {
public:
    explicit HandWrittenSettings(const VirtualScreen& screen) {
        display_ = XOpenDisplay(screen.display().c_str());
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        settings_ = XInternAtom(display_, "_XSETTINGS_SETTINGS", False);
        XSetSelectionOwner(display_, XInternAtom(display_, "_XSETTINGS_S0", False), window_,
                           CurrentTime);
        XSync(display_, False);
    }
    ~HandWrittenSettings() {
        if (display_) XCloseDisplay(display_);
    }
    HandWrittenSettings(const HandWrittenSettings&) = delete;
    HandWrittenSettings& operator=(const HandWrittenSettings&) = delete;
    bool ok() const { return display_ && window_; }
    void Write(const QList<Setting>& settings) {
        const QByteArray bytes = SettingsBytes(settings, ++serial_);
        XChangeProperty(display_, window_, settings_, settings_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.constData()),
                        int(bytes.size()));
        XSync(display_, False);
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom settings_ = 0;
    quint32 serial_ = 0;
};

constexpr qint32 Dpi(int dpi) {
    return qint32(dpi * 1024);
}

// What a desktop such as GNOME's has in its settings besides the scale, strings of every
// length but a multiple of 4, and the scale last.
QList<Setting> DesktopSettings(int dpi, quint32 dpiSerial) {
    return {{"Gtk/CursorThemeName", QByteArray("Adwaita"), 0},
            {"Gtk/FontName", QByteArray("Cantarell 11"), 0},
            {"Net/IconThemeName", QByteArray("Adwaita-x"), 0},
            {"Xft/HintStyle", QByteArray("hintslight"), 0},
            {"Xft/RGBA", QByteArray("rgb"), 0},
            {"Xft/Antialias", qint32(1), 0},
            {"Xft/DPI", Dpi(dpi), dpiSerial}};
}

// Where the client goes on a screen of one monitor when the client's place it opened at (in
// the desktop's pixels, which are the screen's at scale 1) is scaled: in from the right and
// bottom edges as far as the frame must, never past the top-left corner.
QPoint ExpectedClientPlace(const QRect& screen, QPoint opened, QSize client, const QMargins& frame,
                           double scale) {
    const int x = int(std::lround(opened.x() * scale)), y = int(std::lround(opened.y() * scale));
    return {std::max(frame.left(), std::min(x, screen.width() - frame.right() - client.width())),
            std::max(frame.top(), std::min(y, screen.height() - frame.bottom() - client.height()))};
}

// Where a whole window placed at `outer` opens on a screen of one monitor: moved in the least.
QPoint FittedOn(const QRect& screen, const QRect& outer) {
    return {std::max(0, std::min(outer.x(), screen.width() - outer.width())),
            std::max(0, std::min(outer.y(), screen.height() - outer.height()))};
}

// The client's top-left on the screen.
QPoint ClientPlace(const ProgramWindow& paint) {
    return paint.Outer().topLeft() + QPoint(paint.Frame().left(), paint.Frame().top());
}

// Whether the client is at that place: to the pixel at scale 1; at others within a pixel, as
// Qt names only some of the screen's pixels by the desktop's (at 1.5, 878 is 1317 and 879 is
// 1319; at 2, the even ones), and the window keeps to the screen rather than to the nearest.
// More where the place expected was itself read at such a scale.
bool AtPlace(QPoint at, QPoint expected, double scale, int slack = 0) {
    slack += int(std::ceil(scale)) - 1;
    return std::abs(at.x() - expected.x()) <= slack && std::abs(at.y() - expected.y()) <= slack;
}

// The client's size at a scale: 401 x 306 of the desktop's pixels, in the screen's, rounded.
QSize ExpectedSize(double scale) {
    return {int(std::lround(401 * scale)), int(std::lround(306 * scale))};
}

} // namespace

class TestXDesktopScale : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;

    // A row for each window manager, and one with none where asked.
    static void WindowManagerRows(bool none) {
        QTest::addColumn<QByteArray>("windowManager");
        if (none) QTest::newRow("no window manager") << QByteArray();
        for (const char* manager : {"mutter", "xfwm4", "kwin_x11", "openbox"})
            QTest::newRow(manager) << QByteArray(manager);
    }

    // The program on a screen of its own with no window manager, its settings from the
    // hand-written manager, opens at the first settings; the window stays 401 x 306 for a
    // while after settings with a scale it cannot take, then follows the sensible ones.
    void RefusesThenFollows(const char* screenSize, const QList<Setting>& first,
                            const QList<Setting>& absurd, const QList<Setting>& sensible,
                            double sensibleScale) {
        VirtualScreen screen(screenSize);
        HandWrittenSettings settings(screen);
        QVERIFY2(screen.ok() && settings.ok(), "Xvfb or the settings did not start");
        settings.Write(first);
        ProgramWindow paint(screen, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        const long idle = paint.PeakResidentKiB();
        settings.Write(absurd);
        SleepToProveNothingHappens(1500); // what is checked after it is what did not happen
        QVERIFY2(paint.Size() == kClientSize,
                 qPrintable("the absurd scale was taken: " + paint.State()));
        settings.Write(sensible);
        QVERIFY2(WaitUntil([&] { return paint.Size() == ExpectedSize(sensibleScale); }, 30000),
                 qPrintable("the sensible scale that followed: " + paint.State()));
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        QVERIFY2(HeldLittleMore(paint, idle), qPrintable(Held(paint, idle)));
    }

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>();
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void cleanupTestCase() { screen.reset(); }

    // 96 -> 144 -> 192 -> 96 dpi under each window manager: at each step the client is
    // 401 x 306 at the new scale to the pixel, at the place it opened at scaled and moved in
    // the least that keeps the whole frame on the screen, back at 96 where it opened, and
    // (without a window manager) the picture is what was drawn, drawn larger or smaller. At
    // 1920 x 1080 the place scaled to 1.5 or 2 is too far right for the window, at 1024 x 768
    // too far right and, at 2, too low.
    void theWindowFollowsTheDesktopsScale_data() {
        QTest::addColumn<QByteArray>("screenSize");
        QTest::addColumn<QByteArray>("windowManager");
        for (const char* size : {"1920x1080x24", "1024x768x24"})
            for (const char* manager : {"", "mutter", "xfwm4", "kwin_x11", "openbox"})
                QTest::addRow("%s, %s", size, *manager ? manager : "no window manager")
                    << QByteArray(size) << QByteArray(manager);
    }
    void theWindowFollowsTheDesktopsScale() {
        QFETCH(QByteArray, screenSize);
        QFETCH(QByteArray, windowManager);
        Session session(screenSize.constData(), windowManager, 96);
        QVERIFY2(session.failed.isEmpty(), qPrintable(session.failed));
        ProgramWindow& paint = *session.paint;
        SettingsManager& settings = *session.settings;
        const QRect onScreen = ScreenOf(screenSize);
        QVERIFY2(WaitUntil(
                     [&] {
                         return paint.Outer().topLeft() ==
                                FittedOn(onScreen, QRect(QPoint(947, 155), paint.Outer().size()));
                     },
                     30000), // a window manager on a busy machine frames it late
                 qPrintable("at the start: " + paint.State()));
        const QPoint opened = paint.Outer().topLeft();
        const QPoint openedClient = ClientPlace(paint);
        // What the window shows is checked without a window manager: with one, clicks this
        // soon after it framed the window are often lost (under each of them here, all the
        // more on a busy machine), and the drawing of a window that stays on the screen is
        // held by the tests of scaled screens (tst_xscaling).
        const bool draws = windowManager.isEmpty();
        if (draws) {
            paint.Click(kRectangle);
            paint.Drag({P(10, 10), P(60, 40)});
            paint.MoveAway();
            QVERIFY2(paint.WaitFor([](const QImage& i) { return i.pixel(P(35, 25)) == kBlack; }),
                     "the rectangle is drawn");
        }
        for (const int dpi : {144, 192, 96}) {
            const double scale = dpi / 96.0;
            QVERIFY(settings.Announce(dpi));
            const QSize expected = ExpectedSize(scale);
            auto placed = [&] {
                return paint.Size() == expected && onScreen.contains(paint.Outer()) &&
                       AtPlace(ClientPlace(paint),
                               ExpectedClientPlace(onScreen, openedClient, expected, paint.Frame(),
                                                   scale),
                               scale);
            };
            QVERIFY2(WaitUntil(placed, 30000),
                     qPrintable(QString("at %1 dpi: %2").arg(dpi).arg(paint.State())));
            QVERIFY2(onScreen.contains(paint.Outer()), qPrintable(paint.State()));
            qInfo("%d dpi: the frame at %d,%d, the client %d x %d", dpi, paint.Outer().x(),
                  paint.Outer().y(), paint.Size().width(), paint.Size().height());
            // The whole frame where it opened, the client at its size there: waited for, as a
            // window manager may give its frame the title bar's height at 96 dpi later than the
            // client its place (mutter 48's frames follow the desktop's font size themselves,
            // a title bar 41 pixels high at 192 dpi and 39 at 96).
            if (dpi == 96)
                QVERIFY2(
                    WaitUntil([&] { return placed() && paint.Outer().topLeft() == opened; }, 30000),
                    qPrintable("back at 96 dpi, not where it opened: " + paint.State()));
            if (!draws) continue;
            const auto at = [scale](int x, int y) {
                return QPoint(int(std::lround((kPicture.x() + x + 0.5) * scale - 0.5)),
                              int(std::lround((kPicture.y() + y + 0.5) * scale - 0.5)));
            };
            QVERIFY2(paint.WaitFor([&](const QImage& i) {
                return i.size() == expected && i.pixel(at(25, 15)) == kBlack &&
                       i.pixel(at(8, 15)) == kWhite && i.pixel(at(62, 15)) == kWhite &&
                       i.pixel(at(370, 240)) == kWhite;
            }),
                     qPrintable(QString("at %1 dpi the picture is not shown whole").arg(dpi)));
        }
        if (!draws) return;
        QVERIFY2(DrawsALine(paint), "the program still draws where it shows the picture");
    }

    // Maximised, the window stays maximised through changes of the desktop's scale, up and
    // down, the frame the whole screen and the window manager saying so; restored, the
    // client has its size at the new scale to the pixel, at the place it opened at scaled and
    // fitted, and the program draws there.
    void aMaximisedWindowStaysMaximised_data() {
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<int>("opened");         // in dpi
        QTest::addColumn<QList<int>>("changes"); // while maximised
        for (const char* manager : {"mutter", "xfwm4", "kwin_x11", "openbox"}) {
            QTest::addRow("%s, up: 96 to 144 to 192", manager)
                << QByteArray(manager) << 96 << QList<int>{144, 192};
            QTest::addRow("%s, down: 144 to 96", manager)
                << QByteArray(manager) << 144 << QList<int>{96};
            QTest::addRow("%s, down: 192 to 144", manager)
                << QByteArray(manager) << 192 << QList<int>{144};
            QTest::addRow("%s, round: 96 to 144 to 192 to 96", manager)
                << QByteArray(manager) << 96 << QList<int>{144, 192, 96};
        }
    }
    void aMaximisedWindowStaysMaximised() {
        QFETCH(QByteArray, windowManager);
        QFETCH(int, opened);
        QFETCH(QList<int>, changes);
        Session session("1920x1080x24", windowManager, opened);
        QVERIFY2(session.failed.isEmpty(), qPrintable(session.failed));
        ProgramWindow& paint = *session.paint;
        SettingsManager& settings = *session.settings;
        const QRect onScreen(0, 0, 1920, 1080);
        // Opened where it opens, the frame at the designed place scaled and fitted: the
        // window manager frames the window after it is placed, and the program fits it again
        // with its frame (read before that, the client was a title bar higher, kwin_x11 with
        // busy loops on the test's cores, 4 of 8 runs).
        const double openScale = opened / 96.0;
        QVERIFY2(WaitUntil(
                     [&] {
                         const QRect designed((QPointF(947, 155) * openScale).toPoint(),
                                              paint.Outer().size());
                         return paint.Size() == ExpectedSize(openScale) &&
                                !paint.Frame().isNull() &&
                                AtPlace(paint.Outer().topLeft(), FittedOn(onScreen, designed),
                                        openScale, 1);
                     },
                     30000),
                 qPrintable("opened: " + paint.State()));
        const QPointF openedAt = QPointF(ClientPlace(paint)) / openScale;
        // Maximised once the program has handled its start: Qt writes its size steps with each
        // geometry it asks for, and the program takes them out again as it reads that; kwin_x11
        // maximises to the steps it has at that moment and keeps that (1920 x 1038 at 2, a
        // pixel short), as it would for a user who maximised within that round trip.
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        paint.SetMaximised(true);
        QVERIFY2(WaitUntil([&] { return paint.Outer() == onScreen && paint.Maximised(); }, 30000),
                 qPrintable("maximised: " + paint.State()));
        for (const int dpi : changes) {
            QVERIFY(settings.Announce(dpi));
            SleepToProveNothingHappens(1500); // what is checked after it did not happen
            QVERIFY2(
                paint.Outer() == onScreen && paint.Maximised(),
                qPrintable(
                    QString("at %1 dpi, no longer maximised: %2").arg(dpi).arg(paint.State())));
        }
        paint.SetMaximised(false);
        const double scale = changes.last() / 96.0;
        auto restored = [&] {
            return paint.Size() == ExpectedSize(scale) && onScreen.contains(paint.Outer()) &&
                   AtPlace(ClientPlace(paint),
                           ExpectedClientPlace(onScreen, openedAt.toPoint(), ExpectedSize(scale),
                                               paint.Frame(), scale),
                           scale, opened % 96 ? 1 : 0);
        };
        QVERIFY2(WaitUntil(restored, 30000),
                 qPrintable(QString("restored at %1 dpi: %2, its client expected at %3,%4")
                                .arg(changes.last())
                                .arg(paint.State())
                                .arg(openedAt.x() * scale)
                                .arg(openedAt.y() * scale)));
        QVERIFY2(!paint.Maximised(), "still maximised");
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        QVERIFY2(DrawsALine(paint, scale), "the program draws where it shows the picture");
    }

    // The user holds the window by its title bar and moves it while the scale changes: once
    // let go, the window has its size at the new scale, where it was dropped or moved in the
    // least, and keeps following later changes.
    void aChangeDuringAMoveIsFollowedOnceLetGo_data() { WindowManagerRows(false); }
    void aChangeDuringAMoveIsFollowedOnceLetGo() {
        QFETCH(QByteArray, windowManager);
        Session session("1920x1080x24", windowManager, 96);
        QVERIFY2(session.failed.isEmpty(), qPrintable(session.failed));
        ProgramWindow& paint = *session.paint;
        SettingsManager& settings = *session.settings;
        const QRect onScreen(0, 0, 1920, 1080);
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        // The title bar, held: the middle of the frame's top, left of its buttons.
        const QRect outer = paint.Outer();
        QPoint held(outer.x() + outer.width() / 3, outer.y() + paint.Frame().top() / 2);
        paint.MoveToOnScreen(held);
        paint.Press(1);
        for (int i = 0; i < 60; ++i) {
            held -= QPoint(6, 2);
            paint.MoveToOnScreen(held);
            if (i == 10) QVERIFY(settings.Announce(144));
            QTest::qSleep(10); // the pace of the user's hand, not a wait for the program
        }
        paint.Release(1);
        auto followed = [&](double scale) {
            return [&, scale] {
                return paint.Size() == ExpectedSize(scale) && onScreen.contains(paint.Outer());
            };
        };
        QVERIFY2(WaitUntil(followed(1.5), 30000),
                 qPrintable("let go at 144 dpi: " + paint.State()));
        for (const int dpi : {96, 192}) {
            QVERIFY(settings.Announce(dpi));
            QVERIFY2(WaitUntil(followed(dpi / 96.0), 30000),
                     qPrintable(QString("then at %1 dpi: %2").arg(dpi).arg(paint.State())));
        }
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        QVERIFY2(DrawsALine(paint, 2), "the program draws where it shows the picture");
    }

    // The user moved the window: a change of scale keeps it where the user put it, at the
    // new scale, where it fits there.
    void theUsersOwnPlaceIsKept_data() { WindowManagerRows(true); }
    void theUsersOwnPlaceIsKept() {
        QFETCH(QByteArray, windowManager);
        Session session("1920x1080x24", windowManager, 96);
        QVERIFY2(session.failed.isEmpty(), qPrintable(session.failed));
        ProgramWindow& paint = *session.paint;
        SettingsManager& settings = *session.settings;
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        // By its title bar, as a user moves it; with no window manager, as a script would.
        const QPoint opened = paint.Outer().topLeft(), by(708 - 947, 295 - 155);
        if (session.manager) {
            QPoint held = opened + QPoint(paint.Outer().width() / 3, paint.Frame().top() / 2);
            paint.MoveToOnScreen(held);
            paint.Press(1);
            for (int i = 1; i <= 20; ++i) {
                paint.MoveToOnScreen(held + by * i / 20);
                QTest::qSleep(10); // the pace of the user's hand, not a wait for the program
            }
            paint.Release(1);
        } else {
            paint.MoveWindow(opened + by);
        }
        QVERIFY2(WaitUntil([&] { return paint.Outer().topLeft() == opened + by; }, 30000),
                 qPrintable("moved: " + paint.State()));
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        const QPoint movedTo = ClientPlace(paint);
        const QRect onScreen(0, 0, 1920, 1080);
        for (const int dpi : {144, 96}) {
            const double scale = dpi / 96.0;
            QVERIFY(settings.Announce(dpi));
            auto kept = [&] {
                return paint.Size() == ExpectedSize(scale) && onScreen.contains(paint.Outer()) &&
                       AtPlace(ClientPlace(paint),
                               ExpectedClientPlace(onScreen, movedTo, ExpectedSize(scale),
                                                   paint.Frame(), scale),
                               scale);
            };
            QVERIFY2(WaitUntil(kept, 30000),
                     qPrintable(QString("at %1 dpi: %2").arg(dpi).arg(paint.State())));
        }
        QCOMPARE(ClientPlace(paint), movedTo);
    }

    // The window manager replaced by another, whose frame is another size, then the scale
    // changed: the whole frame on the screen, to the pixel, at the new scale. And the scale
    // asked for by QT_FONT_DPI with no window manager, moved in from where it was placed.
    void aNewFrameIsFittedOnTheScreen_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("then");
        QTest::newRow("kwin_x11, then openbox") << QByteArray("kwin_x11") << QByteArray("openbox");
        QTest::newRow("openbox, then xfwm4") << QByteArray("openbox") << QByteArray("xfwm4");
        QTest::newRow("xfwm4, then mutter") << QByteArray("xfwm4") << QByteArray("mutter");
    }
    void aNewFrameIsFittedOnTheScreen() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, then);
        VirtualScreen own("1920x1080x24");
        QVERIFY2(own.ok(), "Xvfb did not start");
        auto manager = std::make_unique<WindowManager>(own, first.toStdString());
        QVERIFY2(manager->ok(), "the window manager did not start (is it installed?)");
        SettingsManager settings(own, 96);
        QVERIFY2(settings.ok(), "xsettingsd did not take the settings (is it installed?)");
        ProgramWindow paint(own, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        QVERIFY2(WaitUntil([&] { return paint.Frame().top() > 0; }, 30000),
                 "the window manager gave no frame");
        const QMargins firstFrame = paint.Frame();
        manager.reset();
        manager = std::make_unique<WindowManager>(own, then.toStdString());
        QVERIFY2(manager->ok(), "the second window manager did not start");
        QVERIFY2(WaitUntil([&] { return paint.Frame() != firstFrame && paint.Frame().top() > 0; },
                           30000),
                 "the second window manager gave no frame of its own");
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        const QRect onScreen(0, 0, 1920, 1080);
        QVERIFY(settings.Announce(144));
        auto fitted = [&] {
            return paint.Size() == ExpectedSize(1.5) && onScreen.contains(paint.Outer());
        };
        QVERIFY2(WaitUntil(fitted, 30000), qPrintable("at 144 dpi: " + paint.State()));
        QVERIFY2(paint.AwaitIdle(30000) && fitted(), qPrintable("once idle: " + paint.State()));
    }
    void aScaleFromQtFontDpiIsFittedOnTheScreen() {
        VirtualScreen own("1920x1080x24");
        QVERIFY2(own.ok(), "Xvfb did not start");
        ProgramWindow paint(own, PAINT_EXECUTABLE, {"QT_FONT_DPI=144"});
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        const QRect onScreen(0, 0, 1920, 1080);
        QVERIFY2(WaitUntil([&] {
                     return paint.Size() == ExpectedSize(1.5) && onScreen.contains(paint.Outer());
                 }),
                 qPrintable(paint.State()));
        QVERIFY2(DrawsALine(paint, 1.5), "the program draws where it shows the picture");
    }

    // The desktop's scale changed while the program runs, to an absurd value (100,000 dpi, as
    // a settings daemon may announce by mistake) with the pointer over the window, and back:
    // the window keeps to what the screen can show, the program's memory stays bounded and it
    // goes on drawing.
    void anAbsurdDesktopScaleIsNotTaken() {
        SettingsManager settings(*screen, 96);
        QVERIFY2(settings.ok(), "xsettingsd did not take the settings (is it installed?)");
        ProgramWindow paint(*screen, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        const long idle = paint.PeakResidentKiB();
        paint.MoveTo(P(100, 100));
        QVERIFY(settings.Announce(100000));
        SleepToProveNothingHappens(3000); // what is checked after it is what did not happen
        paint.MoveTo(P(120, 110));
        QVERIFY(settings.Announce(96));
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        QVERIFY2(HeldLittleMore(paint, idle), qPrintable(Held(paint, idle)));
        QCOMPARE(paint.Size(), kClientSize);
        QVERIFY2(DrawsALine(paint), "the program still draws");
    }

    // The desktop's scale is already absurd when the program starts, however it is
    // announced: the window opens at scale 1 all the same, holds the memory of a window of
    // that size, draws, and stays at scale 1 for the rest of its run (Qt has no public way to
    // take a scale back and follow the desktop's later ones).
    void anAbsurdScaleAtTheStartIsNotTaken_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("xsettingsd announcing 100,000 dpi") << 0;
        QTest::newRow("100,000 dpi among GNOME's settings") << 1;
        QTest::newRow("Xft/DPI listed twice, 96 and then 100,000") << 2;
        QTest::newRow("the X resource Xft.dpi: 100000") << 3;
    }
    void anAbsurdScaleAtTheStartIsNotTaken() {
        QFETCH(int, way);
        VirtualScreen own("1920x1080x24");
        QVERIFY2(own.ok(), "Xvfb did not start");
        std::optional<SettingsManager> daemon;
        std::optional<HandWrittenSettings> written;
        std::function<void(int)> announce;
        if (way == 0) {
            daemon.emplace(own, 100000);
            QVERIFY2(daemon->ok(), "xsettingsd did not take the settings (is it installed?)");
            announce = [&](int dpi) { QVERIFY(daemon->Announce(dpi)); };
        } else if (way == 3) {
            QVERIFY(own.SetResources("Xft.dpi:\t100000\n"));
        } else {
            written.emplace(own);
            QVERIFY2(written->ok(), "the settings did not start");
            if (way == 1)
                written->Write(DesktopSettings(100000, 1));
            else
                written->Write({{"Xft/DPI", Dpi(96), 1}, {"Xft/DPI", Dpi(100000), 2}});
            announce = [&, serial = quint32(2)](int dpi) mutable {
                written->Write(DesktopSettings(dpi, ++serial));
            };
        }
        ProgramWindow paint(own, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        QCOMPARE(paint.Size(), kClientSize);
        QCOMPARE(paint.Outer().topLeft(), QPoint(947, 155));
        QVERIFY2(DrawsALine(paint), "the program draws");
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        // A window of 401 x 306 costs some 35 MiB here; one at 100,000 dpi over 400.
        QVERIFY2(
            paint.PeakResidentKiB() < 135 * 1024,
            qPrintable(QString("the program held %1 MiB").arg(paint.PeakResidentKiB() / 1024)));
        if (!announce) return; // the X resources are read at the start only
        announce(192);
        SleepToProveNothingHappens(1500); // what is checked after it is what did not happen
        QCOMPARE(paint.Size(), kClientSize);
        QCOMPARE(paint.Outer().topLeft(), QPoint(947, 155));
        QVERIFY2(DrawsALine(paint), "the program still draws");
    }

    // A scale at which the window would be too wide for the screen but not too high, or too
    // high but not too wide, is as absurd as one at which both are too much.
    void aScaleTooLargeOnOneSideIsNotTaken_data() {
        QTest::addColumn<QByteArray>("screenSize");
        // At 3x the window is 1203 x 918.
        QTest::newRow("too high only: 2400 x 800") << QByteArray("2400x800x24");
        QTest::newRow("too wide only: 1100 x 1400") << QByteArray("1100x1400x24");
    }
    void aScaleTooLargeOnOneSideIsNotTaken() {
        QFETCH(QByteArray, screenSize);
        RefusesThenFollows(screenSize.constData(), {{"Xft/DPI", Dpi(96), 1}},
                           {{"Xft/DPI", Dpi(288), 2}}, {{"Xft/DPI", Dpi(144), 3}}, 1.5);
    }

    // GNOME's settings daemon announces the scale among strings of every length: the absurd
    // scale after them is read as what it is.
    void anAbsurdScaleAmongOtherSettingsIsNotTaken() {
        RefusesThenFollows("1920x1080x24", DesktopSettings(96, 1), DesktopSettings(100000, 2),
                           DesktopSettings(192, 3), 2);
    }

    // Settings that list the scale twice, a sensible one and then an absurd one: Qt takes
    // the later, and so it is not taken at all.
    void aScaleListedTwiceIsJudgedByTheOneQtTakes() {
        RefusesThenFollows("1920x1080x24", {{"Xft/DPI", Dpi(96), 1}},
                           {{"Xft/DPI", Dpi(96), 2}, {"Xft/DPI", Dpi(100000), 3}},
                           {{"Xft/DPI", Dpi(144), 4}}, 1.5);
    }

    // The same the other way round: an absurd scale listed first and a sensible one after.
    // Qt takes each in turn and ends at the sensible one, which is taken; the absurd one on
    // its way costs nothing (the memory stays bounded), so the settings are judged by the last.
    void anAbsurdScaleListedFirstIsNotTaken() {
        RefusesThenFollows("1920x1080x24", {{"Xft/DPI", Dpi(96), 1}},
                           {{"Xft/DPI", Dpi(100000), 2}, {"Xft/DPI", Dpi(96), 3}},
                           {{"Xft/DPI", Dpi(144), 4}}, 1.5);
    }

    // The size the window keeps through a change of the desktop's scale is the one it had
    // at the old scale, however the program reads it. "read with the change": the program is
    // stopped while the window is resized and the scale changes, so that it reads both in
    // one go, as a busy program does; Qt 6.4 then takes the size at the new scale (602 x 459
    // of the screen's pixels as 301 x 230 at 2) before it tells of the scale. "read after
    // the change" is the same with the scale changed first: 802 x 612 of the screen's pixels
    // is larger at 1 than the desktop is at 2 (960 x 540), so the size must not be judged by
    // the desktop's size at the old scale; "read around the change", the window moved a pixel
    // after the scale changed, as a window manager tells of its place, and read with both.
    // "sized to steps": a window manager rounding the window a pixel short to Qt's size
    // steps, as openbox does for a moment each time Qt writes its hints, is not a size to
    // keep; a user's own size is. (From 96 dpi on there is nothing to see: Qt 6.4 scales
    // nothing until it has been told of a scale other than 1.)
    void theSizeKeptIsTheOneAtTheOldScale_data() {
        QTest::addColumn<int>("opened"); // the scale the program opens at, in dpi
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<QSize>>("resized"); // in the screen's pixels, in turn
        QTest::addColumn<QByteArray>("read");      // the sizes, against the change of scale
        QTest::addColumn<int>("to");
        QTest::addColumn<QSize>("expected");
        const QSize at144 = ExpectedSize(1.5), at192 = ExpectedSize(2);
        const QList<QSize> steps144{{602, 458}, at144}, steps192{{800, 612}, at192};
        QTest::newRow("144 to 192 dpi, sized to steps and back, read with the change")
            << 144 << 144 << steps144 << QByteArray("with") << 192 << at192;
        QTest::newRow("192 to 96 dpi, sized to steps and back, read with the change")
            << 192 << 192 << steps192 << QByteArray("with") << 96 << kClientSize;
        QTest::newRow("192 to 96 dpi, sized to steps and back, read after the change")
            << 192 << 192 << steps192 << QByteArray("after") << 96 << kClientSize;
        // Opened at 96: the largest size is the desktop's at 2 only once the window has
        // followed a change to 2 (opened at 2, Qt has it at 1 all along).
        QTest::newRow("96 to 192 to 96 dpi, sized to steps and back, read around the change")
            << 96 << 192 << steps192 << QByteArray("around") << 96 << kClientSize;
        QTest::newRow("192 to 144 dpi, sized to steps and back, read with the change")
            << 192 << 192 << QList<QSize>{{802, 610}, at192} << QByteArray("with") << 144 << at144;
        // 640 x 480 at 1.5 is 427 x 320 of the desktop's pixels, and 854 x 640 at 2. Read with
        // the change, a size is at neither scale and is not kept: the window keeps the one it
        // had. (Read after the change, a user's size is one given at the new scale.)
        QTest::newRow("144 to 192 dpi, a user's size, read before the change")
            << 144 << 144 << QList<QSize>{{640, 480}} << QByteArray("before") << 192
            << QSize(854, 640);
        QTest::newRow("144 to 192 dpi, a user's size, read with the change")
            << 144 << 144 << QList<QSize>{{640, 480}} << QByteArray("with") << 192 << at192;
    }
    void theSizeKeptIsTheOneAtTheOldScale() {
        QFETCH(int, opened);
        QFETCH(int, from);
        QFETCH(QList<QSize>, resized);
        QFETCH(QByteArray, read);
        QFETCH(int, to);
        QFETCH(QSize, expected);
        VirtualScreen own("1920x1080x24");
        HandWrittenSettings settings(own);
        QVERIFY2(own.ok() && settings.ok(), "Xvfb or the settings did not start");
        settings.Write(DesktopSettings(opened, 1));
        ProgramWindow paint(own, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        if (opened != from) settings.Write(DesktopSettings(from, 2));
        QVERIFY2(WaitUntil([&] { return paint.Size() == ExpectedSize(from / 96.0); }, 30000),
                 qPrintable(QString("at %1 dpi: %2").arg(from).arg(paint.State())));
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        const bool together = read != "before";
        if (together) paint.Pause();
        if (read == "after") settings.Write(DesktopSettings(to, 3));
        for (const QSize& size : resized)
            paint.Resize(size.width(), size.height());
        // Kept in the desktop's pixels: at 1.5, within a pixel of the screen's asked.
        auto near = [](QSize a, QSize b) {
            return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
        };
        if (!together)
            QVERIFY2(paint.AwaitIdle(30000) && near(paint.Size(), resized.last()),
                     qPrintable("resized: " + paint.State()));
        if (read != "after") settings.Write(DesktopSettings(to, 3));
        if (read == "around") paint.MoveWindow(paint.Outer().topLeft() + QPoint(1, 0));
        if (together) paint.Resume();
        QVERIFY2(WaitUntil([&] { return paint.Size() == expected; }, 30000),
                 qPrintable(QString("at %1 dpi: %2").arg(to).arg(paint.State())));
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        QVERIFY2(paint.Size() == expected,
                 qPrintable(QString("at %1 dpi, once idle: %2").arg(to).arg(paint.State())));
    }

    // The scale changed 500 times in a row, 144 and 96 in turn, 18 to 28 ms apart (as a user
    // dragging the desktop's scale slider back and forth), under each window manager: the
    // window ends at the last scale, to the pixel, the whole frame on the screen, neither
    // maximised nor full screen, and the program draws.
    void manyChangesInARowEndAtTheLast_data() {
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<int>("last");
        for (const char* manager : {"", "mutter", "xfwm4", "kwin_x11", "openbox"})
            for (const int last : {144, 192})
                QTest::addRow("%s, ending at %d dpi", *manager ? manager : "no window manager",
                              last)
                    << QByteArray(manager) << last;
    }
    void manyChangesInARowEndAtTheLast() {
        QFETCH(QByteArray, windowManager);
        QFETCH(int, last);
        Session session("1920x1080x24", windowManager, 96);
        QVERIFY2(session.failed.isEmpty(), qPrintable(session.failed));
        ProgramWindow& paint = *session.paint;
        SettingsManager& settings = *session.settings;
        std::mt19937 pace(last); // the same pace every run
        for (int i = 1; i <= 500; ++i) {
            QVERIFY(settings.Announce(i % 2 ? 144 : 96));
            QTest::qSleep(18 + int(pace() % 11)); // the pace of the changes, not a wait
        }
        QVERIFY(settings.Announce(last));
        const double scale = last / 96.0;
        const QRect onScreen(0, 0, 1920, 1080);
        auto ended = [&] {
            return paint.Size() == ExpectedSize(scale) && onScreen.contains(paint.Outer()) &&
                   !paint.Maximised();
        };
        QVERIFY2(WaitUntil(ended, 30000), qPrintable(paint.State()));
        QVERIFY2(paint.AwaitIdle(30000), "the program is still busy");
        QVERIFY2(ended(), qPrintable("once idle: " + paint.State()));
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        QVERIFY2(DrawsALine(paint, scale), "the program draws where it shows the picture");
    }
};

QTEST_GUILESS_MAIN(TestXDesktopScale)
#include "tst_xdesktopscale.moc"
