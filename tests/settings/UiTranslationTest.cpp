/*
 * Checks that profile language codes map to UI locale names and that installing a translation
 * changes the texts of Qt's standard dialogs.
 */
#include "UiTranslation.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Codes match in any case, a two-letter locale passes through, and empty or unknown codes give an
// empty name.
TEST(UiTranslation, ProfileCodesNameLocales)
{
    const struct {
        const char *code;
        const char *locale;
    } cases[] = {{"GER", "de"}, {"ger", "de"}, {"ENG", "en"}, {"FRA", "fr"}, {"de", "de"}, {"", ""}, {"XYZ", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(kv::UiLocaleName(QString::fromLatin1(c.code)), QString::fromLatin1(c.locale)) << c.code;
}

TEST(UiTranslation, GermanTranslatesStandardDialogsAndEnglishTakesItBack)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    kv::InstallUiTranslation(QStringLiteral("GER"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    // Installing English must remove the German translator, or the lookup would still answer in
    // German.
    kv::InstallUiTranslation(QStringLiteral("ENG"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
