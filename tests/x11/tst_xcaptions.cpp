// The buttons on the real screen under the desktop's look. Every caption whole inside its
// button, with room each side, whatever font the desktop gives: Qt's own default, and
// GNOME's through the GTK platform theme with Cantarell at its usual and at a large size,
// on plain and scaled screens. And a down toggle button told from an up one at a glance in
// Qt's look and in GNOME's light, dark and high-contrast looks.
#include "support/places.h"
#include "support/xsession.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

struct Caption {
    const char* text;
    QRect button; // in window coordinates
};
constexpr Caption kCaptions[] = {
    {"CLEAR", {0, 0, 40, 33}},     {"ceruzka", {48, 0, 50, 33}}, {"ciara", {104, 0, 50, 33}},
    {"stvorec", {160, 0, 50, 33}}, {"kruh", {216, 0, 50, 33}},   {"text", {272, 0, 50, 33}},
    {"guma", {344, 0, 50, 33}},    {"pero", {0, 274, 34, 30}},   {"vypln", {32, 274, 40, 30}},
};
constexpr int kRoom = 3; // window pixels between a caption's ink and each side of its button

// Caption ink: dark and grey. The buttons' frames are lighter and the focus frame is blue.
bool IsInk(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return std::max({r, g, b}) < 110 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
}

// A desktop for the program: none (Qt's own look), or a GNOME session with these GTK
// settings, which GTK reads from its settings file when no settings daemon runs. Qt's plugin
// log, in the log file, tells whether the GTK theme was taken.
std::vector<std::string> Desktop(const QTemporaryDir& home, const QByteArray& gtkSettings,
                                 double scale = 1, const QByteArray& kdeColours = {}) {
    std::vector<std::string> environment{
        "QT_SCALE_FACTOR=" + QByteArray::number(scale).toStdString(),
        "QT_QPA_PLATFORMTHEME=", "XDG_CONFIG_HOME=" + home.path().toStdString(),
        "QT_DEBUG_PLUGINS=1",
        !gtkSettings.isEmpty()  ? "XDG_CURRENT_DESKTOP=GNOME"
        : !kdeColours.isEmpty() ? "XDG_CURRENT_DESKTOP=KDE"
                                : "XDG_CURRENT_DESKTOP="};
    if (!gtkSettings.isEmpty()) {
        QDir(home.path()).mkpath("gtk-3.0");
        QFile settings(home.filePath("gtk-3.0/settings.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Settings]\n" + gtkSettings + "\n");
    }
    // Plasma's colours reach a Qt 6 program through Qt's own KDE theme, from kdeglobals.
    if (!kdeColours.isEmpty()) {
        environment.insert(environment.end(), {"KDE_FULL_SESSION=true", "KDE_SESSION_VERSION=5"});
        QFile globals(home.filePath("kdeglobals"));
        if (globals.open(QIODevice::WriteOnly)) globals.write(kdeColours);
    }
    return environment;
}

// Plasma 5.27's Breeze colour schemes, the parts Qt's KDE theme reads.
const QByteArray kBreezeLight = "[General]\nColorScheme=BreezeLight\n"
                                "[Colors:Button]\nBackgroundNormal=252,252,252\n"
                                "ForegroundNormal=35,38,41\n"
                                "[Colors:Selection]\nBackgroundNormal=61,174,233\n"
                                "ForegroundNormal=255,255,255\n"
                                "[Colors:View]\nBackgroundNormal=255,255,255\n"
                                "ForegroundNormal=35,38,41\n"
                                "[Colors:Window]\nBackgroundNormal=239,240,241\n"
                                "ForegroundNormal=35,38,41\n";
const QByteArray kBreezeDark = "[General]\nColorScheme=BreezeDark\n"
                               "[Colors:Button]\nBackgroundNormal=49,54,59\n"
                               "ForegroundNormal=252,252,252\n"
                               "[Colors:Selection]\nBackgroundNormal=61,174,233\n"
                               "ForegroundNormal=252,252,252\n"
                               "[Colors:View]\nBackgroundNormal=27,30,32\n"
                               "ForegroundNormal=252,252,252\n"
                               "[Colors:Window]\nBackgroundNormal=42,46,50\n"
                               "ForegroundNormal=252,252,252\n";

bool TookTheGtkTheme(const QString& log) {
    QFile output(log);
    return output.open(QIODevice::ReadOnly) &&
           output.readAll().contains("libqgtk3.so\" loaded library");
}

// WCAG's contrast of two colours, 1 to 21: the test's own reckoning, apart from the
// program's, so that a fault in one does not hide in the other.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of a button's face shows: its caption and frame are a small part.
QRgb FaceOf(const QImage& shot, const QRect& button) {
    QHash<QRgb, int> count;
    for (int y = button.top() + 3; y <= button.bottom() - 3; ++y)
        for (int x = button.left() + 3; x <= button.right() - 3; ++x)
            ++count[shot.pixel(x, y)];
    QRgb most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(most)) most = it.key();
    return most;
}

} // namespace

class TestXCaptions : public QObject {
    Q_OBJECT

private slots:
    void captionsSitInsideTheirButtons_data() {
        QTest::addColumn<QByteArray>("desktopFont"); // GNOME's, or empty for Qt's default
        QTest::addColumn<double>("scale");
        for (const char* font : {"", "Cantarell 11", "Cantarell 20"})
            for (double scale : {1.0, 1.5, 2.0})
                QTest::addRow("%s at %g", *font ? font : "Qt's font", scale)
                    << QByteArray(font) << scale;
    }
    void captionsSitInsideTheirButtons() {
        QFETCH(QByteArray, desktopFont);
        QFETCH(double, scale);
        VirtualScreen screen("3000x1600x24");
        QVERIFY2(screen.ok(), "Xvfb did not start (is the xvfb package installed?)");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // There Qt takes the desktop font from GTK.
        const QByteArray settings = desktopFont.isEmpty() ? "" : "gtk-font-name=" + desktopFont;
        const QString log = home.filePath("paint.log");
        ProgramWindow paint(screen, PAINT_EXECUTABLE, Desktop(home, settings, scale),
                            log.toStdString());
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        if (!desktopFont.isEmpty())
            QVERIFY2(TookTheGtkTheme(log),
                     "the GTK platform theme is installed and taken (qt6-gtk-platformtheme)");
        QVERIFY2(paint.CaughtUp(), "the program does not answer"); // every caption painted
        const QImage shot = paint.Grab();
        const int room = int(std::floor(kRoom * scale));
        auto device = [&](int window) { return int(std::lround(window * scale)); };
        QStringList faults;
        for (const Caption& caption : kCaptions) {
            const QRect& b = caption.button;
            const QRect button(QPoint(device(b.left()), device(b.top())),
                               QPoint(device(b.right() + 1) - 1, device(b.bottom() + 1) - 1));
            QRect ink;
            for (int y = button.top(); y <= button.bottom(); ++y)
                for (int x = button.left(); x <= button.right(); ++x)
                    if (IsInk(shot.pixel(x, y))) ink |= QRect(x, y, 1, 1);
            const QMargins gaps(ink.left() - button.left() - 1, ink.top() - button.top() - 1,
                                button.right() - ink.right() - 1,
                                button.bottom() - ink.bottom() - 1);
            if (ink.isEmpty() ||
                std::min({gaps.left(), gaps.top(), gaps.right(), gaps.bottom()}) < room)
                faults << QString("\"%1\": ink %2 px from the left side, %3 from the right, %4 "
                                  "from the top, %5 from the bottom")
                              .arg(caption.text)
                              .arg(gaps.left())
                              .arg(gaps.right())
                              .arg(gaps.top())
                              .arg(gaps.bottom());
        }
        if (!faults.isEmpty())
            QFAIL(qPrintable(
                QString("captions with less than %1 px of room (screenshot: %2):\n%3")
                    .arg(room)
                    .arg(paint.SaveShot(QString("captions-%1").arg(QTest::currentDataTag())),
                         faults.join('\n'))));
    }

    // A down toggle button's face against an up one's of the same kind, by WCAG's contrast
    // for the state of a control: at least 3:1.
    void downButtonsStandOut_data() {
        QTest::addColumn<QByteArray>("gtkSettings"); // empty: not GNOME
        QTest::addColumn<QByteArray>("kdeColours");  // empty: not Plasma
        QTest::newRow("Qt's look") << QByteArray() << QByteArray();
        QTest::newRow("GNOME, light") << QByteArray("gtk-theme-name=Adwaita") << QByteArray();
        QTest::newRow("GNOME, dark")
            << QByteArray("gtk-application-prefer-dark-theme=1") << QByteArray();
        QTest::newRow("GNOME, Adwaita-dark")
            << QByteArray("gtk-theme-name=Adwaita-dark") << QByteArray();
        QTest::newRow("GNOME, high contrast")
            << QByteArray("gtk-theme-name=HighContrast") << QByteArray();
        QTest::newRow("Plasma, Breeze light") << QByteArray() << kBreezeLight;
        QTest::newRow("Plasma, Breeze dark") << QByteArray() << kBreezeDark;
    }
    void downButtonsStandOut() {
        QFETCH(QByteArray, gtkSettings);
        QFETCH(QByteArray, kdeColours);
        VirtualScreen screen("1600x1000x24");
        QVERIFY2(screen.ok(), "Xvfb did not start (is the xvfb package installed?)");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString log = home.filePath("paint.log");
        ProgramWindow paint(screen, PAINT_EXECUTABLE, Desktop(home, gtkSettings, 1, kdeColours),
                            log.toStdString());
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        if (!gtkSettings.isEmpty())
            QVERIFY2(TookTheGtkTheme(log),
                     "the GTK platform theme is installed and taken (qt6-gtk-platformtheme)");
        paint.Click(kPencil); // ceruzka down
        paint.Click(kPen);    // pero down
        paint.Click(kEraser); // guma down, and again up: it had the focus frame
        paint.Click(kEraser);
        paint.MoveAway(); // no button under the pointer
        QVERIFY2(paint.CaughtUp(), "the program does not answer");
        const QImage shot = paint.Grab();
        struct Pair {
            const char* down;
            QRect downAt;
            const char* up;
            QRect upAt;
        };
        const Pair pairs[] = {{"ceruzka", {48, 0, 50, 33}, "ciara", {104, 0, 50, 33}},
                              {"pero", {0, 274, 34, 30}, "vypln", {32, 274, 40, 30}}};
        QStringList faults;
        for (const Pair& pair : pairs) {
            const QColor down = FaceOf(shot, pair.downAt), up = FaceOf(shot, pair.upAt);
            const double contrast = Contrast(down, up);
            qInfo("%s down %s, %s up %s: %.2f:1", pair.down, qPrintable(down.name()), pair.up,
                  qPrintable(up.name()), contrast);
            if (contrast < 3)
                faults << QString("%1 down (%2) against %3 up (%4): %5:1")
                              .arg(pair.down, down.name(), pair.up, up.name())
                              .arg(contrast, 0, 'f', 2);
        }
        // Kept whatever the figures, to look at: a glance must tell which buttons are down.
        const QString saved = paint.SaveShot(QString("down-%1").arg(QTest::currentDataTag()));
        qInfo("screenshot: %s", qPrintable(saved));
        if (!faults.isEmpty())
            QFAIL(qPrintable("less than 3:1 (screenshot: " + saved + "):\n" + faults.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestXCaptions)
#include "tst_xcaptions.moc"
