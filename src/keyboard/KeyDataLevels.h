#pragma once
// A loaded layout as key levels and the verifier need it.
#include "KeyLevels.h"

#include <QString>

#include <map>
#include <memory>

namespace kv {

class TKeyDataExt;

class TKeyDataLevelKeyboard : public IKeyLevelKeyboard {
public:
    explicit TKeyDataLevelKeyboard(std::shared_ptr<const TKeyDataExt> data) : m_data(std::move(data)) {}
    QString GetKeysByScanCodes(const QList<int> &scanCodes) override;
    QString HomeRow() override;
    QChar SemicolonReplacement() override;

private:
    std::shared_ptr<const TKeyDataExt> m_data;
};

TKeyLevelLayout KeyLevelLayout(std::shared_ptr<const TKeyDataExt> data);

// Whether the layout types c at all: on a key at any level, or as an accented letter made with
// one of its dead keys.
bool LayoutCanType(const TKeyDataExt &data, QChar c);

// Layouts of a folder by file name, each loaded once, answering what they type. A layout that
// cannot be loaded types nothing.
class TTypableLayouts {
public:
    explicit TTypableLayouts(QString folder) : m_folder(std::move(folder)) {}
    bool CanType(const QString &file, QChar c);
    // nullptr when the folder has no such layout or it cannot be loaded.
    std::shared_ptr<TKeyDataExt> Layout(const QString &file);

private:
    QString m_folder;
    std::map<QString, std::shared_ptr<TKeyDataExt>> m_layouts;
};

}  // namespace kv
