/*
 * Reads and writes the user statistics blob: a 28-byte header whose version sits at offset 24, the
 * first key set (m_set2), the second key set (m_set1, present only in version 6 and later), then,
 * if word collection is on, the word records. Load checks the whole structure before touching any
 * state and clears everything when a problem is reported. Save writes the current version with
 * both sets, so an older file comes back in the new layout when it is saved.
 */
#include "UserStatistics.h"

#include <QtEndian>

namespace kv {

void TUserStatistics::Clear()
{
    m_set2.Clear();
    m_set1.Clear();
    m_words.Clear();
}

IUserStatistics::LoadResult TUserStatistics::Load(QByteArrayView data, const QString &path, bool collectWords,
                                                  QString *why)
{
    // The dictionary is not part of the file; it stays as it is.
    const QString problem = TKeptStatistics::CheckStructure(data, collectWords);
    if (why)
        *why = problem;
    // The slices below do no length checks of their own; they depend on this check having passed.
    if (!problem.isEmpty()) {
        Clear();
        return LoadResult::Corrupt;
    }
    const qint32 version = qFromLittleEndian<qint32>(data.data() + 24);
    qsizetype at = kHeaderBytes;
    m_set2.Load(data.sliced(at, TDifficultKeys::kKeySetBytes));
    at += TDifficultKeys::kKeySetBytes;
    // Files of version 5 or lower hold one key set, so the second set is loaded from an empty
    // view.
    if (version > 5) {
        m_set1.Load(data.sliced(at, TDifficultKeys::kKeySetBytes));
        at += TDifficultKeys::kKeySetBytes;
    } else {
        m_set1.Load({});
    }
    m_words.Clear();
    if (collectWords) {
        // The current version stores scrambled words keyed by the path (LoadV11); version 10 or
        // lower stores plain records (LoadV10); any other version leaves the store empty.
        if (version == kVersion)
            m_words.LoadV11(data.sliced(at), path);
        else if (version <= 10)
            m_words.LoadV10(data.sliced(at));
    }
    return LoadResult::Loaded;
}

std::optional<QByteArray> TUserStatistics::Save(const QString &path, bool collectWords, int wordLimit)
{
    QByteArray out(kHeaderBytes, '\0');
    for (int i = 0; i < 6; ++i)
        qToLittleEndian<qint32>(255, out.data() + 4 * i);
    qToLittleEndian<qint32>(kVersion, out.data() + 24);
    out += m_set2.Save();
    out += m_set1.Save();
    if (collectWords)
        out += m_words.Save(path, wordLimit);
    return out;
}

}  // namespace kv
