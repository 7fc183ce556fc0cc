#pragma once
// Key levels: what a course's "new keys" values add to the keys a learner has studied. The
// user profile, the study-material verifier and kvtool expand them the same way.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace kv {

// The active keyboard layout as key levels need it; the keyboard library implements it.
class IKeyLevelKeyboard {
public:
    virtual ~IKeyLevelKeyboard() = default;
    // The characters of the layout's keys at these scan codes.
    virtual QString GetKeysByScanCodes(const QList<int> &scanCodes) = 0;
    virtual QString HomeRow() = 0;
    // The character drills use for ";"; null when none.
    virtual QChar SemicolonReplacement() = 0;
};

// A loaded layout as a course's key levels read it.
struct TKeyLevelLayout {
    std::shared_ptr<IKeyLevelKeyboard> keyboard;
    QString materialBase;  // lower case
    QString languageId;    // lower case
    QString file;          // the layout's file name
};

// The keys a "new keys" value stands for: "SCAN:n,m" the layout's keys at those scan codes
// (the system keyboard's without a layout), "HOMEROW" the layout's home row, "SEMICOLON" the
// semicolon replacement or ";", anything else itself. Nothing for a home row the layout lacks.
std::optional<QString> ExpandKeyLevel(const QString &keys, IKeyLevelKeyboard *keyboard);

// The keys studied up to level (from 1): the levels joined; text 12 when there are none.
QString StudiedKeysOf(const QStringList &levels, int level);

}  // namespace kv
