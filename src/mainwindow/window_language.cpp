/*
 * Picks the language of the window's texts, from the setting first and the locale variables after.
 * It then installs the matching translators for the lifetime of a WindowCatalogues.
 * ShippedLanguage cuts a locale name down to a shipped language, and WindowLanguage tries the
 * sources in order.
 */
#include "mainwindow/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

const QString kEnglish = QStringLiteral("en");

} // namespace

QString ShippedLanguage(const QString& name) {
    // language[_territory][.codeset][@modifier]
    const QString language = name.section(u'@', 0, 0).section(u'.', 0, 0).section(u'_', 0, 0).toLower();
    if (language == QLatin1String("pl") || language == kEnglish) return language;
    return {};
}

QString WindowLanguage(const std::string& setting) {
    if (!setting.empty() && setting != "-") {
        const QString chosen = ShippedLanguage(QString::fromStdString(setting));
        // A set but unshipped language such as "de" gives English; the locale is then not
        // consulted.
        return chosen.isEmpty() ? kEnglish : chosen;
    }
    // LANGUAGE is a list in order of preference; the first language shipped wins. A list without
    // one means untranslated texts, which are English.
    const QString preferred = qEnvironmentVariable("LANGUAGE");
    if (!preferred.isEmpty()) {
        // Example: LANGUAGE="de:pl:en" gives "pl". LANGUAGE="de" gives English, and LC_ALL,
        // LC_MESSAGES and LANG are not read.
        for (const QString& entry : preferred.split(u':', Qt::SkipEmptyParts))
            if (const QString shipped = ShippedLanguage(entry); !shipped.isEmpty()) return shipped;
        return kEnglish;
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = qEnvironmentVariable(variable);
        // Only the first of these variables that is set decides: LC_ALL="C" gives English even
        // when LANG names Polish.
        if (locale.isEmpty()) continue;
        const QString shipped = ShippedLanguage(locale);
        return shipped.isEmpty() ? kEnglish : shipped;
    }
    return kEnglish;
}

WindowCatalogues::WindowCatalogues(const QString& language) {
    // The translators are members, so they stay valid while installed; the destructor removes both
    // before they are destroyed.
    if (own_.load(QStringLiteral("brindlex_") + language, QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(&own_);
    else
        qWarning("brindlex: no catalogue for the language \"%s\"", qPrintable(language));
    // Qt's catalogue is optional: without it the standard buttons read in English.
    if (qt_.load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt_);
}

WindowCatalogues::~WindowCatalogues() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&own_);
}
