#include "unit1.h"
#include "widgets/application.h"

#include <QIcon>

int main(int argc, char** argv) {
    TApplication Application(argc, argv);
    Application.setDesktopFileName(PAINT_APP_ID);
    Application.setWindowIcon(QIcon(":/" PAINT_APP_ID ".png"));
    TForm1 Form1;
    Form1.show();
    return Application.exec();
}
