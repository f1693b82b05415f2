// Every button's caption whole inside the button on the real screen, with room each side,
// whatever font the desktop gives: Qt's own default, and GNOME's through the GTK platform
// theme with Cantarell at its usual and at a large size, on plain and scaled screens.
#include "xsession.h"

#include <QDir>
#include <QFile>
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
        // No desktop, or a GNOME session: there Qt takes the desktop font from GTK, which
        // reads it from its settings file when no settings daemon runs. Qt's plugin log
        // tells whether the GTK theme was taken.
        std::vector<std::string> environment{
            "QT_SCALE_FACTOR=" + QByteArray::number(scale).toStdString(),
            "QT_QPA_PLATFORMTHEME=", "XDG_CONFIG_HOME=" + home.path().toStdString(),
            "QT_DEBUG_PLUGINS=1",
            desktopFont.isEmpty() ? "XDG_CURRENT_DESKTOP=" : "XDG_CURRENT_DESKTOP=GNOME"};
        if (!desktopFont.isEmpty()) {
            QVERIFY(QDir(home.path()).mkpath("gtk-3.0"));
            QFile settings(home.filePath("gtk-3.0/settings.ini"));
            QVERIFY(settings.open(QIODevice::WriteOnly) &&
                    settings.write("[Settings]\ngtk-font-name=" + desktopFont + "\n") > 0);
        }
        const QString log = home.filePath("paint.log");
        ProgramWindow paint(screen, PAINT_EXECUTABLE, environment, log.toStdString());
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        if (!desktopFont.isEmpty()) {
            QFile output(log);
            QVERIFY(output.open(QIODevice::ReadOnly));
            QVERIFY2(output.readAll().contains("libqgtk3.so\" loaded library"),
                     "the GTK platform theme is installed and taken (qt6-gtk-platformtheme)");
        }
        paint.Settle(); // every caption painted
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
};

QTEST_GUILESS_MAIN(TestXCaptions)
#include "tst_xcaptions.moc"
