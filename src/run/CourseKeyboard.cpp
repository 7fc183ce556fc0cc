#include "CourseKeyboard.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "KeyDataExt.h"
#include "KeyLevels.h"
#include "PathResolver.h"
#include "SystemKeyboard.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

class LayoutLevels : public IKeyLevelKeyboard {
public:
    explicit LayoutLevels(const TKeyDataExt &k) : m_keys(k) {}
    QString GetKeysByScanCodes(const QList<int> &codes) override { return m_keys.GetKeysByScanCodes(codes); }
    QString HomeRow() override { return m_keys.HomeRow; }
    QChar SemicolonReplacement() override { return m_keys.semicolonReplacement; }

private:
    const TKeyDataExt &m_keys;
};

}  // namespace

QString CourseLayoutFile(const TContents &course, ICourseEnvironment &env)
{
    const QString fallback = QStringLiteral("qwerty.kbd");
    const QString layout = course.vKeyboardLayout;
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
    return keys && result != -1 ? keys : nullptr;
}

QStringList RunKeyLevels(const TContents &course, const TKeyDataExt &keys)
{
    LayoutLevels levels(keys);
    QStringList out;
    for (const auto &lesson : course.Chapters)
        for (const QString &line : lesson->KeyLevelDataList) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0 || line.left(eq).trimmed().compare(u"new keys", Qt::CaseInsensitive) != 0)
                continue;
            if (const std::optional<QString> level = ExpandKeyLevel(line.mid(eq + 1), &levels))
                out << *level;
        }
    return out;
}

ScopedReferenceKeymap::ScopedReferenceKeymap(TKeyDataExt *keys)
{
    m_before = SystemKeyboard().ActiveLayoutId();
    if (keys)
        m_activated = keys->activateWindowsLayout(false);
}

ScopedReferenceKeymap::~ScopedReferenceKeymap()
{
    if (!m_activated.isEmpty() && !m_before.isEmpty() && m_activated != m_before)
        SystemKeyboard().ActivateLayout(m_before);
}

}  // namespace kv
