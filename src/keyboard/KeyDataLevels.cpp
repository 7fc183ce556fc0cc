#include "KeyDataLevels.h"

#include "KeyDataExt.h"
#include "PathResolver.h"

#include <QDir>

namespace kv {

QString TKeyDataLevelKeyboard::GetKeysByScanCodes(const QList<int> &scanCodes)
{
    return m_data ? m_data->GetKeysByScanCodes(scanCodes) : QString();
}

QString TKeyDataLevelKeyboard::HomeRow()
{
    return m_data ? m_data->HomeRow : QString();
}

QChar TKeyDataLevelKeyboard::SemicolonReplacement()
{
    return m_data ? m_data->semicolonReplacement : QChar();
}

bool LayoutCanType(const TKeyDataExt &data, QChar c)
{
    // Blanks and line ends come from keys whose captions are their names.
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
        return true;
    const QString s(c);
    return data.getKeyInfo(s) != nullptr || data.LookupAccent(s, nullptr, nullptr) != nullptr;
}

bool TTypableLayouts::CanType(const QString &file, QChar c)
{
    auto it = m_layouts.find(file.toLower());
    if (it == m_layouts.end()) {
        QString path;
        int result = 0;
        std::shared_ptr<TKeyDataExt> data;
        if (PathResolver::Find(QDir::cleanPath(m_folder), file, &path))
            data = LoadKeyData(path, &result);
        it = m_layouts.emplace(file.toLower(), result == 1 ? data : nullptr).first;
    }
    return it->second && LayoutCanType(*it->second, c);
}

}  // namespace kv
