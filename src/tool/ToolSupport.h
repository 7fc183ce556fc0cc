#pragma once
// What every kvtool command shares: the installation's folders, the tool's course environment
// and option parsing, and the JSON writer.
#include "CourseEnv.h"
#include "DynamicSettings.h"
#include "KeyLevels.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv {
class TKeyDataExt;
}

namespace kvtool {

// A JSON value that keeps its keys in the order they were added.
struct Json {
    using Object = std::vector<std::pair<QString, Json>>;
    using Array = std::vector<Json>;
    std::variant<std::nullptr_t, bool, qint64, double, QString, Array, Object> v;

    Json() : v(nullptr) {}
    Json(bool b) : v(b) {}
    Json(int n) : v(qint64(n)) {}
    Json(qint64 n) : v(n) {}
    Json(double d) : v(d) {}
    Json(const QString &s) : v(s) {}
    Json(Array a) : v(std::move(a)) {}
    Json(Object o) : v(std::move(o)) {}

    static Json List(const QStringList &l)
    {
        Array a;
        for (const QString &s : l)
            a.emplace_back(s);
        return Json(std::move(a));
    }
    static Json OptionalList(const std::optional<QStringList> &l) { return l ? List(*l) : Json(); }
};

// The value as indented JSON text, ending with a line break.
QString JsonText(const Json &j);

// The installation folder: --home, else $KESTROVA_HOME, else ~/.local/share/kestrova.
QString HomeFolder(const QString &option);

// Folders of an installation as the program settings find them ("KVNPath.ini" may move them).
struct Installation {
    QString home;
    QString courses;
    QString keyboards;
};
Installation InstallationFolders(const QString &home);

// The tool's environment: a fresh user profile in memory whose key levels the layout expands,
// the installation's policy store, and the key data of the layout given (else the policy's,
// else qwerty.kbd).
class ToolEnvironment : public kv::TSimpleCourseEnvironment {
public:
    ToolEnvironment();
    ~ToolEnvironment() override;
    // False (with a message) when a layout was given and cannot be loaded.
    bool Setup(const Installation &inst, const QString &layout, QTextStream &err);

    int AddKeyLevel(const QString &keys) override;
    void ClearSemicolonReplacement() override;
    QString PolicyText(const QString &name) const override { return Policy().GetSettingSS(name); }
    int PolicyInteger(const QString &name) const override { return Policy().GetSettingIn(name); }
    bool PolicyBool(const QString &name) const override { return Policy().GetSettingBo(name); }

    // The layout loaded, or nullptr.
    std::shared_ptr<kv::TKeyDataExt> KeyData() const { return m_keyData; }
    std::shared_ptr<kv::IKeyLevelKeyboard> KeyLevelKeyboard() const { return m_levels; }
    // The installation's policy store.
    kv::TDynamicSettings *PolicyStore() { return &m_policy; }

private:
    // The store's getters are not const (they may load on demand).
    kv::TDynamicSettings &Policy() const { return const_cast<kv::TDynamicSettings &>(m_policy); }

    kv::TDynamicSettings m_policy;
    std::shared_ptr<kv::TKeyDataExt> m_keyData;
    std::shared_ptr<kv::IKeyLevelKeyboard> m_levels;
    std::optional<kv::ScopedCourseEnvironment> m_scope;
};

// Takes "--name VALUE" out of args; *bad when the value is missing.
QString TakeOption(QStringList &args, const QString &name, bool *bad);

// A drill's place "L.E.D" as the three numbers written; none unless it is three counts from 1.
std::optional<std::array<int, 3>> ParseDrillPlace(const QString &text);

}  // namespace kvtool
