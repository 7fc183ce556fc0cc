/*
 * Parses the drill lines of a split file in advance. It then hands each drill out only when the
 * reader's position equals that line's end and the text is identical; any other request answers
 * nullptr, so the reader parses the line itself.
 */
#include "DrillsAhead.h"

#include "EventLdr.h"
#include "FileObj.h"

namespace kv {

TDrillsAhead::TDrillsAhead(const TStreamFile &file)
{
    for (qsizetype i = 0, n = file.SplitLineCount(); i < n; ++i)
        if (auto drill = TEventLoader::ParseDrillLine(file.SplitLineText(i)))
            m_entries.push_back({file.SplitLineEnd(i), std::move(drill)});
}

std::unique_ptr<TEventLoader> TDrillsAhead::TakeDrill(const TStreamFile &file, const QString &line)
{
    while (m_at < m_entries.size() && m_entries[m_at].next < file.ByteGoing)
        ++m_at;
    if (m_at == m_entries.size() || m_entries[m_at].next != file.ByteGoing)
        return nullptr;
    Entry &e = m_entries[m_at++];
    if (!e.drill || e.drill->EventString != line)
        return nullptr;
    return std::move(e.drill);
}

}  // namespace kv
