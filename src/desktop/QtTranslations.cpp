#include "desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tally::desktop {

namespace {
// Qt's Russian translation leaves "OK" in Latin letters; a Russian desktop
// writes it in Cyrillic, "ОК". Asked before qtbase_ru, this answers for
// that one button and leaves everything else to it.
class CyrillicOk : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        if (qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(sourceText, "OK") == 0)
            return QStringLiteral("ОК");
        return {};
    }
    bool isEmpty() const override { return false; }
};
} // namespace

bool installQtRussian(QCoreApplication& application) {
    auto* qtbase = new QTranslator(&application);
    if (!qtbase->load(QStringLiteral("qtbase_ru"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtbase;
        return false;
    }
    // The last installed is asked first.
    return QCoreApplication::installTranslator(qtbase) &&
           QCoreApplication::installTranslator(new CyrillicOk(&application));
}

} // namespace tally::desktop
