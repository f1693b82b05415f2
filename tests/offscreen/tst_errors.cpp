// An exception that escapes an event handler: the error box, named after the program's
// file, and the program going on (or ending) as the user chooses there.
#include "support/formdriver.h"
#include "support/testmain.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// Answers the next error box with the button of this text, and remembers what it showed.
// It watches only while it lives, so a box that never shows leaves nothing behind.
struct ErrorBoxAnswer {
    QString title, text;
    bool shown = false;
    QTimer poll;

    explicit ErrorBoxAnswer(const QString& button) {
        QObject::connect(&poll, &QTimer::timeout, &poll, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = true;
            title = box->windowTitle();
            text = box->text();
            poll.stop();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) b->click();
        });
        poll.start(10);
    }
};

// Throws the first time an event reaches it.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("thrown from an event");
        return QObject::event(e);
    }
};

QString ProgramFileName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

class TestErrors : public QObject {
    Q_OBJECT
private slots:
    void handlerThatThrowsShowsTheBoxAndTheProgramGoesOn() {
        FormDriver driver;
        TForm1& form = driver.form();
        bool thrown = false;
        form.Image1->OnMouseDown = [&, original = form.Image1->OnMouseDown](auto... args) {
            if (!thrown) {
                thrown = true;
                throw std::runtime_error("the pen broke");
            }
            original(args...);
        };
        driver.Click(form.ToggleBox8);
        ErrorBoxAnswer answer("Continue");
        driver.Drag({{10, 10}, {20, 20}});
        QVERIFY(answer.shown);
        QCOMPARE(answer.title, ProgramFileName());
        QVERIFY2(answer.text.contains("the pen broke"), qPrintable(answer.text));

        driver.Drag({{100, 100}, {200, 100}}); // still drawing
        QCOMPARE(driver.Pixel(150, 100), ToRgb(clBlack));
    }

    void exceptionFromAnyEventIsCaughtAtTheEventLoop_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("continue") << "Continue" << 0;
        QTest::newRow("end the program") << "End program" << EXIT_FAILURE;
    }
    void exceptionFromAnyEventIsCaughtAtTheEventLoop() {
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        Thrower thrower;
        ErrorBoxAnswer box(answer);
        QEventLoop loop;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // The loop ends by itself only if the program went on after the box.
        QTimer::singleShot(300, &loop, [&] { loop.exit(0); });
        QCOMPARE(loop.exec(), exitCode);
        QVERIFY(box.shown);
        QCOMPARE(box.title, ProgramFileName());
        QVERIFY(box.text.contains("thrown from an event"));
    }
};

PAINT_TEST_MAIN(TestErrors)
#include "tst_errors.moc"
