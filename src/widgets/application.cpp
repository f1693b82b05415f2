#include "widgets/application.h"
#include "widgets/accessibility.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <exception>

QTranslator& ProgramTranslations() {
    static QTranslator translations;
    [[maybe_unused]] static const bool loaded = translations.load(
        QLocale(), QStringLiteral("paint"), QStringLiteral("_"), QStringLiteral(":/i18n"));
    return translations;
}

namespace {
// Qt's own texts (the text box's menu, the standard buttons) in the user's language, from
// Qt's translations where they are installed (qt6-translations-l10n).
QTranslator& QtTranslations() {
    static QTranslator translations;
    [[maybe_unused]] static const bool loaded =
        translations.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return translations;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt 6.4.2's xcb platform switches motion compression on while QApplication is
    // constructed (QXcbIntegration's constructor sets AA_CompressHighFrequencyEvents);
    // a pencil stroke must follow every motion, so it is switched off again here.
    setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    // The program's texts in the user's language where there is a translation (the captions
    // and the window's title are the same in every language).
    if (!ProgramTranslations().isEmpty()) installTranslator(&ProgramTranslations());
    if (!QtTranslations().isEmpty()) installTranslator(&QtTranslations());
    InstallAccessibility();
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
        if (box.clickedButton() != static_cast<QAbstractButton*>(keepGoing))
            QCoreApplication::exit(EXIT_FAILURE);
    } catch (...) {
        // Not even the error box could be shown: there is nothing sensible left to do.
        std::terminate();
    }
}
