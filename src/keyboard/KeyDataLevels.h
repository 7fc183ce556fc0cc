#pragma once
// A loaded layout as key levels and the verifier need it.
#include "KeyLevels.h"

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

// Whether the layout types c at all: on a key at any level, or as an accented letter made with
// one of its dead keys.
bool LayoutCanType(const TKeyDataExt &data, QChar c);

}  // namespace kv
