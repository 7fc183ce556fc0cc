// A language file from any bytes. The same bytes stand for the language list, the English
// file and the overlay, so one input reaches every load mode and the list reader.
#include "FuzzSupport.h"
#include "LangRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    const QString dir = kvfuzz::FreshDir();
    for (const char *name : {"language.ENG", "language.icr", "KVLangs.ini"})
        kvfuzz::WriteInput(dir, QString::fromLatin1(name), data, size);

    kv::TLocalize texts(dir);
    texts.LoadAuto(QStringLiteral("language"), kv::TLocalize::Replace);
    texts.Load(QStringLiteral("language.ENG"), kv::TLocalize::Complete);
    texts.Load(QStringLiteral("language.icr"), kv::TLocalize::Overlay);
    for (int i = -1; i <= texts.max_items && i < 2000; ++i)
        texts.xS(i);
    texts.TWithCRLF(0, 1, 2, 99999, -5);
    for (int i = 0; i < texts.Languages.size() && i < 16; ++i)
        texts.LanguageName(texts.LanguageCode(i));
    texts.LanguageCodeStr(QStringLiteral("eng"));
    texts.CheckLanguageChanged(QStringLiteral("XYZ"));
    texts.SetString(3, QStringLiteral("x"));
    return 0;
}
