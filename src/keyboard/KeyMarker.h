#pragma once
// Marks on the keys of a layout: the key due (highlight), a wrong key (error), a key suggested
// after a delay (hint), active and pressed keys. The marks are the key records' own flags, so
// every keyboard showing the same layout object shows the same marks. Headless: a view
// listens to OnKeyChanged / OnAllChanged and repaints what changed.
#include "KeyDataExt.h"

#include <QString>

#include <functional>
#include <memory>

namespace kv {

class ITimer;

enum class MarkKind { Highlight, Error, Hint };

// Clears what a keyboard shows on every key (marks, active, down, results) and shows hidden
// keys as the file had them. Never reloads: keys stay the same objects.
void ClearKeyDisplayFlags(TKeyDataExt &data);

class KeyMarker {
public:
    KeyMarker();
    ~KeyMarker();
    KeyMarker(const KeyMarker &) = delete;
    KeyMarker &operator=(const KeyMarker &) = delete;

    // Takes a layout and clears its display flags (other keyboards over it keep their keys).
    // A null layout marks nothing.
    void SetKeyData(std::shared_ptr<TKeyDataExt> data);
    const std::shared_ptr<TKeyDataExt> &KeyData() const { return m_data; }

    // delay 0 marks at once; above 0 removes the marks now and shows errors and highlights
    // after the delay, the hint in hint colours with them and as a highlight after a second
    // delay. A new call stops a pending delayed marking.
    void MarkKeys(const QString &AHighlight, const QString &AError, const QString &AHint = {}, int delay = 0);
    // Clears every mark, and a delayed marking still to come.
    void RemoveMarks();
    // Reset, then the key of each character (looked up alone) becomes active; answers how
    // many characters had a key (a repeated character counts each time).
    int ActivateChars(const QString &AChars);
    void ActivateAll();
    void Reset();
    QString DownKey() const { return m_downKey; }
    void SetDownKey(const QString &text);

    // The dead key has been typed: the marks made for the accented letter move to the letter
    // typed after it (with its own control key). Answers false when no dead key was pending.
    bool DeadKeyPressed();

    // The dead key marked last (none when the last marked character needed none).
    TKeyInfoExt *DeadKeyInfo() const;
    // The letter to type after that dead key.
    QString deadKeyNextKey() const { return m_deadKeyNext; }
    // The finger of the key marked last; 0 when none.
    int fingerDeadKey() const { return m_fingerDeadKey; }
    // "Shift + " and the like for the character marked last; empty when it needs no control key.
    QString ControlKeyDeadKeyLbl() const { return m_controlLabel; }
    TKeyInfoExt *HidedKey() const;
    // 0 hint not shown yet, 1 shown as hint, 2 shown as highlight.
    int HintState() const { return m_hintState; }
    bool DelayPending() const;

    bool EnableKeyPress = true; // DownKey marks keys; false for key-bowl layouts

    // Repaint requests: one key's look may have changed / every key's may have.
    std::function<void(TKeyInfoExt *key)> OnKeyChanged;
    std::function<void()> OnAllChanged;

private:
    void ClearMarks();
    struct Texts {
        QString highlight, error, hint;
        bool hintAsHighlight = false;
    };
    void MarkText(const QString &text, MarkKind kind);
    void Flag(TKeyInfoExt *key, MarkKind kind, const QString &levelChar);
    void Apply(const Texts &t);
    void DelayedMarking();
    void Changed(TKeyInfoExt *key);
    void AllChanged();
    TKeyInfoExt *Owned(TKeyInfoExt *key) const;
    QString AfterDeadKey(const QString &text) const;

    std::shared_ptr<TKeyDataExt> m_data;
    std::unique_ptr<ITimer> m_timer;
    Texts m_pending; // what the delayed marking will show
    Texts m_shown;   // what is shown now
    int m_hintState = 0;
    int m_delay = 0;
    QString m_downKey;
    TKeyInfoExt *m_deadKey = nullptr;
    QString m_deadKeyNext;
    int m_fingerDeadKey = 0;
    QString m_controlLabel;
    TKeyInfoExt *m_hidedKey = nullptr;
};

} // namespace kv
