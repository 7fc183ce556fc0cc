#pragma once
// Pieces every kvtool command shares: the JSON writer and the options.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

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

// The value as indented JSON text with a final line break.
QString JsonText(const Json &j);


// The installation folder: --home, else $KESTROVA_HOME, else ~/.local/share/kestrova.
QString HomeFolder(const QString &option);
// Takes "--name VALUE" out of args; *bad when the value is missing.
QString TakeOption(QStringList &args, const QString &name, bool *bad);
