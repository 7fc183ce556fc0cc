#pragma once
// Practice material for a handful of keys: key groups from the layout's finger and row
// relations, and word lists from the course's review database. Widget-free: the review drill,
// KEYBUILDER:/WORDBUILDER: drill sources and kvtool all use it.
#include "KeySequenceGenerator.h"
#include "ReviewDb.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class TKeyDataExt;

// What the builder reads besides the database.
struct TRevisionSource {
    const TKeyDataExt *keyData = nullptr;  // the run's layout; none: no key groups, no typeability test
    QString courseFolder;
    QString courseWizard;          // the current course's wizard name; empty: none
    QString userDefaultWizard;     // the profile's "DefaultWizard"
    QString policyDefaultWizard;   // the policy's "DefaultWizard"
    // The profile's studied keys at a level (empty for none).
    std::function<QString(int level)> studiedKeys;
    QString lowerLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");  // text 13
    QString upperLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // text 14
    // Trace and error-log lines.
    std::function<void(const QString &line)> log;
};

class TRevisionBuilder {
public:
    explicit TRevisionBuilder(TRevisionSource source);

    QString vReviseKeys;
    int vKeyLevel = 0;
    QString DataItem;
    QString usedExternalWizard;
    QString HeaderFile, DataFile;
    QStringList DataLines;

    // Each answers the number of lines made, left in DataLines.
    int GetWords(const QString &keys, int keyLevel, int linesPerKey);
    int GetSentencies(const QString &keys, int keyLevel, int linesPerKey);
    int GetWordsV7(const QString &keys, int keyLevel, int wordsPerKey);
    int GetWordRows(const QString &keys, int keyLevel, int wordsPerKey);
    int GetKeySequence(const QString &keys, int keyLevel, bool escape, int repetitions);
    int GetKeySequenceV7(const QString &keys, int keyLevel, bool escape, int repetitions);

    // The repeated key series both key-group forms start from.
    static QString KeySeries(const QString &keys, int base, int extra);
    // Moves each line but the last to a random place in 0 .. count - 2.
    static void Shuffle(QStringList &lines);

private:
    bool ChooseDatabase();
    // Reads words of kind mode, at most n per key of vReviseKeys; filter: first letter.
    void ReadWords(int mode, int n, QChar filter = QChar());
    int Capitalised(const QString &keys, bool sentences);
    int WordLines(const QString &keys, int keyLevel, int wordsPerKey, bool v7);
    QString Studied(int level) const;
    void Log(const QString &line) const;

    TRevisionSource m_src;
    // The database is read once per builder: a word line reads it for every key.
    bool m_read = false;
    bool m_readable = false;
    TReviewDatabase m_db;
    QHash<QChar, bool> m_typable;
};

// The key series of the new-keys drill's "Generate Drill": GetKeySequence on a builder over
// what source answers at the time of the request (the current course, layout and learner).
class TRevisionKeySequenceGenerator final : public IKeySequenceGenerator {
public:
    explicit TRevisionKeySequenceGenerator(std::function<TRevisionSource()> source);
    QStringList Generate(const QString &keys, int keyLevel, bool escaping, int length) override;
    // GetWords: the word lines of a WORDBUILDER: drill.
    QStringList FindWords(const QString &keys, int keyLevel, int count) override;

private:
    std::function<TRevisionSource()> m_source;
};

}  // namespace kv
