/*
 * Works out which layout file a course runs with, loads it from a path confined to the folder's
 * installation, derives the course's key levels from it, and switches the reference keymap for as
 * long as a guard object lives. The name from CourseLayoutFile goes to LoadRunKeyboard. The key
 * data it returns feeds RunKeyLevels and ScopedReferenceKeymap.
 */
#include "CourseKeyboard.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "KeyDataExt.h"
#include "KeyDataLevels.h"
#include "PathResolver.h"
#include "SystemKeyboard.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString CourseLayoutFile(const TContents &course, ICourseEnvironment &env)
{
    const QString fallback = QStringLiteral("qwerty.kbd");
    const QString layout = course.vKeyboardLayout;
    // An empty name, "ALL" in any case, or a course allowing alternate keyboards all fall back to
    // the environment's pick for qwerty.kbd.
    if (layout.isEmpty() || layout.compare(u"ALL", Qt::CaseInsensitive) == 0 || course.alternateKeyboards)
        return env.GetKeyboard(fallback, 0);
    if (layout.compare(u"POLICY", Qt::CaseInsensitive) == 0) {
        const QString policy = env.PolicyText(QStringLiteral("keyboardlayout"));
        return policy.isEmpty() ? env.GetKeyboard(fallback, 0) : policy;
    }
    return layout;
}

std::shared_ptr<TKeyDataExt> LoadRunKeyboard(const QString &folder, const QString &file, QString *error)
{
    const QString clean = QDir::cleanPath(folder);
    const QString path = PathResolver::Confine(QFileInfo(clean).absolutePath(), clean, file, error);
    if (path.isEmpty())
        return nullptr;
    int result = -1;
    std::shared_ptr<TKeyDataExt> keys = LoadKeyData(path, &result);
    // Key data that comes back while result is still -1 counts as a failed load.
    return keys && result != -1 ? keys : nullptr;
}

CourseKeyLevels RunKeyLevels(const TContents &course, const std::shared_ptr<TKeyDataExt> &keys)
{
    if (!keys)
        return ExpandedKeyLevels(course, QString(), nullptr);
    TKeyDataLevelKeyboard levels(keys);
    return ExpandedKeyLevels(course, keys->materialBase.toLower(), &levels);
}

ScopedReferenceKeymap::ScopedReferenceKeymap(TKeyDataExt *keys)
{
    // The layout in force before any switch is recorded so the destructor can restore it.
    m_before = SystemKeyboard().ActiveLayoutId();
    if (keys)
        m_activated = keys->activateWindowsLayout(false);
}

ScopedReferenceKeymap::~ScopedReferenceKeymap()
{
    // Nothing is restored when no layout was activated, when the earlier id is unknown, or when
    // the switch changed nothing.
    if (!m_activated.isEmpty() && !m_before.isEmpty() && m_activated != m_before)
        SystemKeyboard().ActivateLayout(m_before);
}

}  // namespace kv
