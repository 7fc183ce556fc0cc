#include "KeyDataLevels.h"

#include "KeyDataExt.h"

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

}  // namespace kv
