#pragma once
// Where the new-keys drill's "Generate Drill" gets its key series from. The editor's is the
// review builder (TRevisionKeySequenceGenerator), which also finds the review words of
// WORDBUILDER: drills; NoKeySequenceGenerator answers none.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kv {

class IKeySequenceGenerator {
public:
    virtual ~IKeySequenceGenerator() = default;
    // Key series over keys for a learner at keyLevel, one per line; escaping codes characters
    // the drill line cannot hold, length is the builder's length parameter. Empty: none made.
    virtual QStringList Generate(const QString &keys, int keyLevel, bool escaping, int length) = 0;
    // Word lines of the course's review data over keys at keyLevel, count words a key; empty
    // when there are none (no database, no words).
    virtual QStringList FindWords(const QString &keys, int keyLevel, int count)
    {
        Q_UNUSED(keys);
        Q_UNUSED(keyLevel);
        Q_UNUSED(count);
        return {};
    }
};

class NoKeySequenceGenerator final : public IKeySequenceGenerator {
public:
    QStringList Generate(const QString &, int, bool, int) override { return {}; }
};

// A generated line as the drill shows it: a blank after every fourth character.
inline QString GroupKeySeries(QStringView line)
{
    QString out;
    out.reserve(line.size() + line.size() / 4);
    for (qsizetype i = 0; i < line.size(); ++i) {
        out.append(line[i]);
        if (i % 4 == 3)
            out.append(u' ');
    }
    return out;
}

}  // namespace kv
