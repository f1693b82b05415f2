#include "application.h"
#include "startup.h"
#include "unit1.h"
#include "windowsystem/scaleguard.h"

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QWindow>
#include <csignal>
#include <memory>
#include <vector>

namespace {
// Up means shown: the window system has mapped the window. Until then a lost connection is lost
// while starting, however far the program itself has come.
class UpOnceExposed : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            WindowIsUp();
            deleteLater();
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv) {
    if (const auto status = AnswerInformationRequest(argc, argv)) return *status;
    if (const auto status = RejectArgumentsNotOurs(argc, argv)) return *status;
    if (const auto status = RejectAbsurdScaleVariables()) return *status;
    // Every pencil motion is handed to the X server at once. Through shared memory Qt 6.4.2
    // waits for the server to finish with one piece before it paints the next
    // (its MIT-SHM put in qxcbbackingstore.cpp), a round trip per motion; a plain request
    // costs a copy of a few hundred bytes instead. Measured on Xvfb, 1,000 motions at 1 kHz
    // (docs/performance.md, "Shared memory"): latency median 0.23 against 0.39 ms and p95 1.3
    // against 3.5 ms, 211 against 251 ms of the program's processor time.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // The program keeps nothing between runs, so it has nothing to tell a session manager;
    // and one that accepts the connection and never answers would hold the application
    // object's constructor for ever (Qt 6.4's xcb session manager waits in
    // SmcOpenConnection). So none is asked.
    qunsetenv("SESSION_MANAGER");
    // A peer that goes away mid-write (a session manager, a clipboard owner) must not end
    // the program: the write fails instead, and Qt reports a broken display connection itself.
    std::signal(SIGPIPE, SIG_IGN);
    TakeAUtf8CharacterType();
    ExplainDisplayLoss(argc, argv);
    auto explainer = std::make_unique<DisplayFailureExplainer>(argc, argv);
    const std::vector<char*> commandLine(argv, argv + argc + 1);
    TApplication Application(argc, argv); // takes Qt's own options out of argv
    explainer.reset();
    RestartAtAbsurdStartScale(TForm1::kClientSize, const_cast<char**>(commandLine.data()));
    if (const auto status = RejectLeftoverArguments(argc, argv)) return *status;
    Application.setDesktopFileName(PAINT_APP_ID);
    Application.setWindowIcon(QIcon(":/" PAINT_APP_ID ".png"));
    TForm1 Form1;
    Form1.show();
    if (QWindow* window = Form1.windowHandle())
        window->installEventFilter(new UpOnceExposed(window));
    return Application.exec();
}
