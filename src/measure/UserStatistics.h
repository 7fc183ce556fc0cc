#pragma once
// A user's long-term statistics: two difficult-key sets and the word store, kept in the
// profile's ".DTA" file, and the dictionary of keys without a code-page byte kept in the
// profile's "unicodediffkeys" text.
#include "Diffkeys.h"
#include "UserStats.h"
#include "WordAnalyzer.h"

namespace kv {

class TUserStatistics : public IUserStatistics {
public:
    static constexpr qint32 kVersion = 110;
    static constexpr int kHeaderBytes = 7 * 4;

    void Clear() override;
    LoadResult Load(QByteArrayView data, const QString &path, bool collectWords, QString *why) override;
    std::optional<QByteArray> Save(const QString &path, bool collectWords, int wordLimit) override;
    void LoadUnicode(const QString &text) override { m_set2.LoadUnicode(text); }
    std::optional<QString> SaveUnicode() const override { return m_set2.SaveUnicode(); }
    bool LoadDefaultWordList(const QString &path, int kind) override { return m_words.LoadWordFile(path, kind); }
    // 1: the set with the longer memory (CombLimit 20); anything else: the first set.
    void SelectKeySet(int set) override { m_active = set == 1 ? &m_set1 : &m_set2; }

    TDifficultKeys &ActiveKeys() { return *m_active; }
    // "Set 2" is the file's first key set and holds the dictionary.
    TDifficultKeys &Set2() { return m_set2; }
    TDifficultKeys &Set1() { return m_set1; }
    TWordList &Words() { return m_words; }

private:
    TDifficultKeys m_set2{8};
    TDifficultKeys m_set1{20};
    TDifficultKeys *m_active = &m_set2;
    TWordList m_words;
};

}  // namespace kv
