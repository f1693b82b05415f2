#include "startup.h"
#include "unit1.h"
#include "widgets/application.h"

#include <QIcon>
#include <memory>

int main(int argc, char** argv) {
    if (const auto status = AnswerInformationRequest(argc, argv)) return *status;
    if (const auto status = RejectArgumentsNotOurs(argc, argv)) return *status;
    // Every pencil motion is handed to the X server at once. Through shared memory Qt waits
    // for the server to finish with one piece before it paints the next, a round trip per
    // motion; a plain request costs a copy of a few hundred bytes instead.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    auto explainer = std::make_unique<DisplayFailureExplainer>(argc, argv);
    TApplication Application(argc, argv); // takes Qt's own options out of argv
    explainer.reset();
    if (const auto status = RejectLeftoverArguments(argc, argv)) return *status;
    Application.setDesktopFileName(PAINT_APP_ID);
    Application.setWindowIcon(QIcon(":/" PAINT_APP_ID ".png"));
    TForm1 Form1;
    Form1.show();
    return Application.exec();
}
