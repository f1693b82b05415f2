#include "widgets/application.h"
#include "widgets/form.h"
#include "widgets/image.h"
#include "widgets/shape.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The xcb platform switches motion compression on while QApplication is constructed;
    // a pencil stroke must follow every motion, so it is switched off again here.
    setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    InstallShapeAccessibility();
    InstallImageAccessibility();
    InstallFormAccessibility();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowUnhandledException();
        return false;
    }
}

namespace {
QString Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}
} // namespace

void ShowUnhandledException() noexcept {
    try {
        const QString what = Describe(std::current_exception());
        const QString title = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QMessageBox box(QMessageBox::Critical, title,
                        QStringLiteral("%1\n\nContinue, or end the program?").arg(what));
        QPushButton* keepGoing = box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("End program"), QMessageBox::DestructiveRole);
        box.setDefaultButton(keepGoing);
        box.exec();
        if (box.clickedButton() != static_cast<QAbstractButton*>(keepGoing))
            QCoreApplication::exit(EXIT_FAILURE);
    } catch (...) {
        // Not even the error box could be shown: there is nothing sensible left to do.
        std::terminate();
    }
}
