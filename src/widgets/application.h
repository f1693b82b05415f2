#pragma once

#include <QApplication>

// The application object. It delivers every mouse motion to the program and turns an
// exception that escapes an event handler into an error box instead of ending the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the error box for the exception being handled: the user may go on or end the program.
void ShowUnhandledException() noexcept;
