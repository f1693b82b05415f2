/*
 * Shows a modal box for the exception being handled and lets the user continue or end the program
 * with a failure status. Describe rethrows the exception pointer to read a standard exception's
 * message, and gives a translated fallback for any other thrown type.
 */
#include "controls/errorbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

namespace {
QString Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("TApplication", "Unknown exception");
    }
}
} // namespace

void ShowUnhandledException() noexcept {
    try {
        const QString what = Describe(std::current_exception());
        const QString title = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QMessageBox box(
            QMessageBox::Critical, title,
            QCoreApplication::translate("TApplication", "%1\n\nContinue, or end the program?")
                .arg(what));
        QPushButton* keepGoing = box.addButton(
            QCoreApplication::translate("TApplication", "Continue"), QMessageBox::AcceptRole);
        box.addButton(QCoreApplication::translate("TApplication", "End program"),
                      QMessageBox::DestructiveRole);
        box.setDefaultButton(keepGoing);
        box.exec();
        // Any outcome other than a click on Continue asks the event loop to end with EXIT_FAILURE;
        // after a click on Continue the function just returns and the program runs on.
        if (box.clickedButton() != static_cast<QAbstractButton*>(keepGoing))
            QCoreApplication::exit(EXIT_FAILURE);
    } catch (...) {
        // Not even the error box could be shown: there is nothing sensible left to do.
        std::terminate();
    }
}
