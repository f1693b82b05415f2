#pragma once

#include <QApplication>

class QTranslator;

// The program's own texts in the user's language, from Qt Linguist's files built in at
// :/i18n; loaded on first use, so they serve before the application object exists too. Empty
// where the locale has no translation.
QTranslator& ProgramTranslations();

// The application object. It delivers every mouse motion to the program and turns an
// exception that escapes an event handler into an error box instead of ending the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
