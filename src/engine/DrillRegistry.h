#pragma once
// Which drill class runs a keyword. Each drill family registers its keywords in one function
// (RegisterTextDrills, RegisterKeyDrills, RegisterMessagePages, ...); the dispatcher asks the
// registry and shows the "cannot be previewed yet" page for a keyword nobody registered.
#include "Event.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kv {

using DrillFactory =
    std::function<std::unique_ptr<TEvent>(TBookFormEx *, IDrillEnvironment &, IDrillMeasure &)>;

class DrillRegistry {
public:
    // Keywords are matched without regard to case ("TEXT", "text").
    void Register(const QString &keyword, DrillFactory make) { m_kinds.insert(keyword.toUpper(), std::move(make)); }
    bool Has(const QString &keyword) const { return m_kinds.contains(keyword.toUpper()); }
    std::unique_ptr<TEvent> Make(const QString &keyword, TBookFormEx *book, IDrillEnvironment &env,
                                 IDrillMeasure &measure) const
    {
        auto it = m_kinds.constFind(keyword.toUpper());
        if (it == m_kinds.constEnd())
            return nullptr;
        std::unique_ptr<TEvent> made = (*it)(book, env, measure);
        if (made)
            made->drillKeyword = keyword.toUpper();
        return made;
    }
    QStringList Keywords() const { return m_kinds.keys(); }

private:
    QHash<QString, DrillFactory> m_kinds;
};

}  // namespace kv
