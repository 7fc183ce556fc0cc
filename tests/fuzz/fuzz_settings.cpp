// A settings store from any bytes: every value read in every form; then one value written,
// flushed and the file read again, which must give back every other value unchanged.
#include "DynamicFile.h"
#include "DynamicSettings.h"
#include "FuzzSupport.h"
#include "PrgSetup.h"

#include <QBuffer>

#include <array>
#include <map>

namespace {

// Each name's value as the store answers it (the first line of a name wins).
std::map<QString, QString> Values(kv::TDynamicFile &f)
{
    std::map<QString, QString> values;
    const auto names = f.GetAllValueNames();
    if (!names)
        return values;
    for (const QString &name : *names) {
        QString v;
        if (!name.isEmpty() && !name.contains(u'=') && f.ReadValue(name, v) == 1)
            values.emplace(name.toLower(), v);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    const QString dir = kvfuzz::FreshDir();
    const QString path = kvfuzz::WriteInput(dir, QStringLiteral("fz.dyn"), data, size);

    // Read-only, every form.
    {
        kv::TDynamicSettings s;
        if (s.SetFileSettings(path, -3) == 1 && s.LoadSetting() == 1) {
            const auto names = s.DynamicFile->GetAllValueNames();
            for (const QString &name : names.value_or(QStringList()).mid(0, 64)) {
                s.GetSettingSS(name);
                s.GetSettingUnicode(name);
                s.GetSettingIn(name);
                s.GetSettingI64(name);
                s.GetSettingBo(name);
                s.GetSettingSi(name);
                QStringList list;
                s.GetSettingSL(name, list);
                std::array<int, 8> ints{};
                std::array<bool, 8> bools{};
                std::array<float, 8> reals{};
                s.GetSettingInA(name, ints);
                s.GetSettingBoA(name, bools);
                s.GetSettingSiA(name, reals);
            }
            s.DynamicFile->GetAllValues();
        }
    }

    // The same bytes as the installation's keyboard layout list. Only that file is there, so
    // the program settings find no path file that could send them outside the folder.
    {
        const QString install = dir + QStringLiteral("/install");
        kvfuzz::WriteInput(kvfuzz::FreshSubDir(install), QStringLiteral("KVKeyb.ini"), data, size);
        kv::TProgramSettings program(install, [] { return QStringLiteral("00000407"); });
        if (!program.QuitRequested()) {
            program.LoadKeyboardLayouts();
            program.GetKeyboard(QStringLiteral("qwerty.kbd"), 0);
            program.GetKeyboard(QStringLiteral("qwerty.kbd"), 1);
        }
    }

    // The same bytes taken in from a stream, as imported course data is.
    {
        QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        kv::TDynamicFile f;
        if (f.Open(QString(), -7) == 1 && f.Migrate(buffer, size > 0 ? data[0] % 8 : 0) == 1)
            f.GetAllValues();
    }

    // Writing one value leaves every other one as it was.
    std::map<QString, QString> before;
    {
        kv::TDynamicFile f;
        if (f.Open(path, 1) != 1)
            return 0;
        try {
            f.LoadCache();
        } catch (const kv::TSettingsError &) {
            return 0;
        }
        before = Values(f);
        KVFUZZ_CHECK(f.WriteValue(QStringLiteral("kvfuzz.written"), QStringLiteral("v 1")) == 1, QString());
        if (!f.Flush())
            return 0;
    }
    kv::TDynamicFile again;
    KVFUZZ_CHECK(again.Open(path, -3) == 1, path);
    std::map<QString, QString> after = Values(again);
    QString written;
    KVFUZZ_CHECK(again.ReadValue(QStringLiteral("kvfuzz.written"), written) == 1 && written == u"v 1", written);
    if (!before.count(QStringLiteral("kvfuzz.written")))
        after.erase(QStringLiteral("kvfuzz.written"));
    else
        before[QStringLiteral("kvfuzz.written")] = written;
    for (const auto &[name, value] : before) {
        const auto it = after.find(name);
        KVFUZZ_CHECK(it != after.end() && it->second == value,
                     QStringLiteral("%1: \"%2\" became \"%3\"").arg(name, value, it == after.end() ? QStringLiteral("(gone)") : it->second));
    }
    KVFUZZ_CHECK(after.size() == before.size(), QString());
    return 0;
}
