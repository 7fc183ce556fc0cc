#include "UiTranslation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace kv {

QString UiLocaleName(const QString &languageCode)
{
    const QString code = languageCode.trimmed().toLower();
    if (code.isEmpty())
        return {};
    // Profiles store three-letter codes ("GER", "ENG", "FRA"); two-letter ones work too.
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    return QLocale(language).name().section(QLatin1Char('_'), 0, 0);
}

QString InstallUiTranslation(const QString &languageCode)
{
    // One set at a time: a language change removes the earlier translators first.
    static std::unique_ptr<QTranslator> own;
    static std::unique_ptr<QTranslator> qt;
    for (auto *t : {&own, &qt}) {
        if (*t)
            QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    const QString locale = UiLocaleName(languageCode);
    QString used;
    if (!locale.isEmpty() && locale != QLatin1String("en")) {
        auto qtbase = std::make_unique<QTranslator>();
        if (qtbase->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtbase.get());
            qt = std::move(qtbase);
        }
        auto editor = std::make_unique<QTranslator>();
        if (editor->load(QStringLiteral(":/i18n/kveditor_") + locale)) {
            QCoreApplication::installTranslator(editor.get());
            own = std::move(editor);
            used = locale;
        }
    }
    // Windows made before this call take their new captions now, not at the next turn of the
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return used;
}

} // namespace kv
