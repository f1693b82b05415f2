// The text box of the built program in a real X server, driven with real X input: it shows
// over the box dragged for it, keeps its text while hidden, and stays idle when the release
// of a drag in it is lost.
#include "support/expect.h"
#include "support/pixels.h"
#include "support/places.h"
#include "support/programtest.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QTest>
#include <X11/keysym.h>
#include <memory>
#include <unistd.h>

class TestXTextBox : public ProgramTest {
    Q_OBJECT

private slots:
    // A selection dragged out of the text box scrolls it on a timer until the release; when
    // the release is lost (the window is unmapped while the button is held, and the button
    // let go elsewhere), the box must not go on scrolling, and burning the processor, by
    // itself. The pointer stays where it was, off the box.
    void lostReleaseLeavesTheTextBoxIdle() {
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        paint->Click(P(150, 75));
        for (int i = 0; i < 30; ++i) {
            paint->Type("line");
            paint->Key(XK_Return);
        }
        paint->MoveTo(P(150, 75));
        paint->Press(1);
        paint->MoveTo(P(150, 200)); // below the box
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        QTest::qSleep(300); // the drag's scrolling under way, as the user's hand holds it
        paint->Unmap();
        paint->Release(1);
        paint->Map();
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        // A measure over a second, not a wait: what is checked is that nothing goes on. A text
        // control that scrolls on keeps the program busy most of that second; what is left of
        // the map's repaint took 60 ms once under the sanitizers on a loaded machine.
        const long before = paint->CpuTicks();
        SleepToProveNothingHappens(1000);
        const long usedMs = (paint->CpuTicks() - before) * 1000 / sysconf(_SC_CLK_TCK);
        QVERIFY2(before >= 0 && usedMs <= 250,
                 qPrintable(
                     QString("the program used %1 ms of processor time in a second").arg(usedMs)));
        QVERIFY(paint->Alive());
    }

    void textBoxShowsOverTheDraggedBoxAndKeepsItsText() {
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        const QPoint inside = P(150, 75);
        EXPECT_SHOWN(*paint,
                     paint->WaitFor([&](const QImage& i) { return i.pixel(P(100, 50)) != kWhite; }),
                     "the text box's frame is at the press point");
        paint->Click(inside);
        paint->Key(XK_End);
        paint->Type(" ahoj");
        paint->Key(XK_Tab); // the focus moves on, so no caret blinks in the box
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        const QRect box(P(100, 50), QSize(100, 50));
        const QImage typed = paint->Grab().copy(box);
        paint->Click(kClear);
        EXPECT_PIXEL(*paint, inside, kBlack, "CLEAR hides the text box and fills the picture");
        paint->Drag({P(100, 50), P(200, 100)});
        EXPECT_SHOWN(*paint, paint->WaitFor([&](const QImage& i) { return i.copy(box) == typed; }),
                     "the text box is back with its text");
    }
};

QTEST_GUILESS_MAIN(TestXTextBox)
#include "tst_xtextbox.moc"
