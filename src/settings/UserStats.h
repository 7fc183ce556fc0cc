#pragma once
// What a user profile needs of the typing statistics and the results store. Both live in the
// measure library, above this one; it implements these interfaces and hands them to the
// profile through TUserContext. Until then the profile keeps the stored data as it found it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace kv {

class TDynamicSettings;

// The long-term key and word statistics: two difficult-key sets and the word store, kept in
// the profile's ".DTA" file, and the dictionary of keys above code 255 kept in the profile.
class IUserStatistics {
public:
    enum class LoadResult { Loaded, Corrupt };

    virtual ~IUserStatistics() = default;

    // Both key sets and the word store empty.
    virtual void Clear() = 0;
    // Takes the bytes of the statistics file; path is the file's name (words are scrambled
    // with it). Corrupt leaves the statistics cleared and says why in *why.
    virtual LoadResult Load(QByteArrayView data, const QString &path, bool collectWords, QString *why) = 0;
    // The new content of the statistics file, or nothing to leave the file as it is.
    virtual std::optional<QByteArray> Save(const QString &path, bool collectWords, int wordLimit) = 0;

    // The "unicodediffkeys" text of the profile; nothing to leave the stored text as it is.
    virtual void LoadUnicode(const QString &text) = 0;
    virtual std::optional<QString> SaveUnicode() const = 0;

    // A default word list (kind 1: common words, 2: difficult words); false when not taken.
    virtual bool LoadDefaultWordList(const QString &path, int kind) = 0;
    // Makes key set 1 or the other one the set that typing feeds.
    virtual void SelectKeySet(int set) = 0;
};

// The key set the editor profile's typing feeds (previews and kvtool run alike): set 1, the
// one with the longer memory.
constexpr int kEditorKeySet = 1;

// The results store, kept as entries inside the profile's settings file.
class IUserResults {
public:
    virtual ~IUserResults() = default;
    virtual void Load(TDynamicSettings &profile) = 0;
    virtual void Save(TDynamicSettings &profile) = 0;
    // After the profile was written (or failed to be): files named by entry numbers follow.
    virtual void Saved(TDynamicSettings &, bool) {}
};

// Stands in until the measure library provides the statistics: it never rewrites the
// statistics file nor the profile's dictionary text. It does check the
// file's structure, so a damaged file is found and put aside as it would be later.
class TKeptStatistics : public IUserStatistics {
public:
    void Clear() override {}
    LoadResult Load(QByteArrayView data, const QString &path, bool collectWords, QString *why) override;
    std::optional<QByteArray> Save(const QString &, bool, int) override { return std::nullopt; }
    void LoadUnicode(const QString &) override {}
    std::optional<QString> SaveUnicode() const override { return std::nullopt; }
    bool LoadDefaultWordList(const QString &, int) override { return false; }
    void SelectKeySet(int set) override { m_set = set; }

    int KeySet() const { return m_set; }

    // Why the bytes cannot be a statistics file; empty when their structure is sound.
    static QString CheckStructure(QByteArrayView data, bool collectWords);

private:
    int m_set = 1;
};

// Leaves the result entries of the profile as they are.
class TKeptResults : public IUserResults {
public:
    void Load(TDynamicSettings &) override {}
    void Save(TDynamicSettings &) override {}
};

}  // namespace kv
