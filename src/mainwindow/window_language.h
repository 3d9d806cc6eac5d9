// The language of the window's texts. The window ships Polish (the designed texts) and English;
// the settings key `Language` chooses one, else the locale does as gettext reads it (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG). Any other language gets English.
#pragma once

#include <QString>
#include <QTranslator>

#include <string>

// "pl" or "en" for a language name such as "pl", "pl_PL.UTF-8" or "en_GB@euro"; empty for a
// language the window does not ship, "C" and "POSIX" among them.
QString ShippedLanguage(const QString& name);

// The window's language: `setting` (the `Language` key; empty or "-" when unset) when it is set,
// else the locale's.
QString WindowLanguage(const std::string& setting);

// The catalogues of one language installed into the application for the catalogues' lifetime:
// the window's own (":/i18n/brindlex_<language>.qm") and Qt's, for the standard buttons.
class WindowCatalogues {
public:
    explicit WindowCatalogues(const QString& language);
    ~WindowCatalogues();
    WindowCatalogues(const WindowCatalogues&) = delete;
    WindowCatalogues& operator=(const WindowCatalogues&) = delete;

private:
    QTranslator own_;
    QTranslator qt_;
};
