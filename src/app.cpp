#include "unit1.h"
#include "widgets/application.h"

int main(int argc, char** argv) {
    TApplication Application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return Application.exec();
}
