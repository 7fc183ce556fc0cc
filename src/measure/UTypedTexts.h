#pragma once
// The original and typed words of an exam, kept per result in the profile's ".TT" + id file
// for the reports.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace kv {

struct TWordItem {
    QString okw;    // the original word
    QString typed;  // the typed word; the single character 11 when it equals okw
};

class TTypedTexts {
public:
    QList<TWordItem> WordList;

    void Clear() { WordList.clear(); }
    void AddWords(const QString &okw, const QString &typed);
    // The pair at i (from 0) with the typed word spelled out; none out of range.
    std::optional<TWordItem> TextOutput(int i) const;

    // The file: a missing file gives an empty list and true. False with the log text in
    // *error when the file cannot be read or is damaged (the list is then empty).
    bool Load(const QString &file, QString *error = nullptr);
    // Written through the atomic writer: a failed write keeps the old file.
    bool Save(const QString &file, QString *error = nullptr) const;

    QByteArray ToBytes() const;
    bool FromBytes(QByteArrayView data);
};

}  // namespace kv
