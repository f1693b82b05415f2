#include "application.h"
#include "accessibility.h"
#include "controls/errorbox.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
