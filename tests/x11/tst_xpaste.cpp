// Pastes into the text box of the built program in a real X server, with real X input: a
// middle click, Ctrl+V and Shift+Insert, with nothing copied, with text copied by another
// program, and from programs that quit in the middle of the transfer.
#include "support/expect.h"
#include "support/places.h"
#include "support/programtest.h"
#include "support/xsession.h"

#include <QPainter>
#include <QTest>
#include <X11/keysym.h>
#include <functional>
#include <memory>

class TestXPaste : public ProgramTest {
    Q_OBJECT

    enum PasteWay { MiddleClick, ControlV, ShiftInsert };
    struct Pasted {
        QString failure;      // what went wrong, if anything
        QImage before, after; // the box
    };

    // Shows the text box over a drawing and pastes into it one way; the hook runs just
    // before the paste. Fails unless the program lives, answers and changed only the box.
    Pasted PasteIntoTheBox(int way, const std::function<void()>& hook = {}) {
        paint->Click(kRectangle);
        paint->Drag({P(20, 150), P(120, 200)});
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        const QPoint inside = P(150, 75);
        paint->Click(inside);
        paint->Key(XK_Tab); // the focus moves on, so no caret blinks in the box
        if (!paint->CaughtUp()) return {"the program does not answer", {}, {}};
        const QImage before = paint->Grab();
        if (hook) hook();
        if (way == MiddleClick) {
            paint->Click(inside, 2);
        } else {
            paint->Chord(XK_Shift_L, XK_Tab); // back into the box
            paint->Chord(way == ControlV ? XK_Control_L : XK_Shift_L,
                         way == ControlV ? XK_v : XK_Insert);
        }
        // A paste from an owner that has gone may hold the program for a few seconds, as
        // Qt waits for an answer; it answers nothing else meanwhile.
        const bool answered = paint->CaughtUp(20000);
        if (!paint->Alive()) return {"the paste ended the program", {}, {}};
        if (!answered) return {"the program does not answer after the paste", {}, {}};
        paint->Key(XK_Tab);
        const QRect box(P(100, 50), QSize(100, 50));
        auto outside = [&](QImage shot) {
            QPainter(&shot).fillRect(box, Qt::gray);
            return shot;
        };
        // Until it has moved the focus on, it is not done.
        const bool wentOn = paint->WaitFor(
            [&](const QImage& shot) { return outside(shot) == outside(before); }, 20000);
        if (!paint->Alive()) return {"the paste ended the program", {}, {}};
        const QImage after = paint->Grab();
        if (!wentOn)
            return {
                "only the box may change: " + Difference(outside(after), outside(before)), {}, {}};
        return {{}, before.copy(box), after.copy(box)};
    }

private slots:
    // Pasting into the text box: with nothing copied anywhere (the usual state after logging
    // in) nothing changes and the program goes on; with text copied, it is pasted.
    void pasteIntoTheTextBox_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("copied");
        for (bool copied : {false, true}) {
            const char* what = copied ? "text copied" : "nothing copied";
            QTest::addRow("middle click, %s", what) << int(MiddleClick) << copied;
            QTest::addRow("Ctrl+V, %s", what) << int(ControlV) << copied;
            QTest::addRow("Shift+Insert, %s", what) << int(ShiftInsert) << copied;
        }
    }
    void pasteIntoTheTextBox() {
        QFETCH(int, how);
        QFETCH(bool, copied);
        std::unique_ptr<SelectionOwner> owner;
        if (copied) {
            owner = std::make_unique<SelectionOwner>(*screen, "pasted words");
            QVERIFY2(owner->ok(), "xclip could not take the selection (is xclip installed?)");
        }
        const Pasted pasted = PasteIntoTheBox(how);
        EXPECT_SHOWN(*paint, pasted.failure.isEmpty(), pasted.failure);
        if (copied)
            EXPECT_SHOWN(*paint, pasted.after != pasted.before,
                         "the copied text is pasted into the box");
        else
            EXPECT_SHOWN(*paint, pasted.after == pasted.before,
                         "a paste of nothing changes nothing");
    }

    // The program the text was copied from quits in the middle of the paste, at each step of
    // the transfer: the paste gives nothing (or what had arrived), and the program goes on.
    void pasteFromAnOwnerThatQuits_data() {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<int>("how");
        for (const char* step : {"targets", "type", "incr"}) {
            const QByteArray tag = "quits after " + QByteArray(step);
            QTest::addRow("middle click, %s", tag.constData())
                << QByteArray(step) << int(MiddleClick);
            QTest::addRow("Ctrl+V, %s", tag.constData()) << QByteArray(step) << int(ControlV);
            QTest::addRow("Shift+Insert, %s", tag.constData())
                << QByteArray(step) << int(ShiftInsert);
        }
    }
    void pasteFromAnOwnerThatQuits() {
        QFETCH(QByteArray, step);
        QFETCH(int, how);
        HostileOwner owner(*screen, step.constData());
        QVERIFY2(owner.ok(), "the selection owner did not start");
        const Pasted pasted = PasteIntoTheBox(how, [&] { owner.Arm(); });
        EXPECT_SHOWN(*paint, pasted.failure.isEmpty(), pasted.failure);
        QTRY_VERIFY2_WITH_TIMEOUT(!owner.Running(),
                                  "the owner did not quit: the paste never asked it", 5000);
    }
};

QTEST_GUILESS_MAIN(TestXPaste)
#include "tst_xpaste.moc"
