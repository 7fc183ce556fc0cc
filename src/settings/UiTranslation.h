#pragma once

#include <QString>

namespace kv {

// The locale a profile's interface language code stands for ("GER" -> "de", "ENG" -> "en");
// empty when the code names no language we know.
QString UiLocaleName(const QString &languageCode);

// Installs the editor's own and Qt's standard-dialog translations for a profile language code,
// replacing those of an earlier call; English or an unknown code leaves the untranslated texts.
// Answers the locale whose editor translation is in use, empty when none is.
QString InstallUiTranslation(const QString &languageCode);

} // namespace kv
