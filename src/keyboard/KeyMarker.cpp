/*
 * Marks keys of the current layout for the on-screen keyboard (highlight, error and hint flags,
 * the pressed key, active keys) and reports each changed key through OnKeyChanged, or all of them
 * through OnAllChanged. MarkKeys shows its texts at once or keeps them pending until a timer
 * fires; a pending hint takes two rounds, first shown as a hint, then after another delay as a
 * highlight. Key pointers kept between calls (the dead key, the hidden key on show) go through
 * Owned before use, because a reload replaces the key objects. DeadKeyPressed turns accented
 * letters in the texts into their base letters and marks again.
 */
#include "KeyMarker.h"

#include "Clock.h"

namespace kv {

namespace {

// The characters of a text, a surrogate pair kept together.
QStringList Characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone surrogate, or a high surrogate at the end, becomes a one-unit string of its own;
        // "a" followed by an emoji gives two entries.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

// The level of a key that gives ch; -1 when none.
int LevelOf(const TKeyInfoExt &key, const QString &ch)
{
    for (int level = 0; level < kKeyLevels; ++level) {
        const QString &c = key.Captions[size_t(level)];
        // Only level 0 splits alternatives: "x|y" matches "x" and "y". Searching from index 1
        // leaves a caption that starts with "|", such as "|" itself, to the whole-string
        // comparison.
        if (c == ch || (level == 0 && c.indexOf(QLatin1Char('|'), 1) > 0 && c.split(QLatin1Char('|')).contains(ch)))
            return level;
    }
    return -1;
}

bool Marked(const TKeyInfoExt &k)
{
    // The marks ClearMarks resets; Active, Down and Red are not among them.
    return k.HighLight || k.Error || k.Hint || !k.MarkedChar.isEmpty();
}

} // namespace

void ClearKeyDisplayFlags(TKeyDataExt &data)
{
    for (const auto &k : data.Keys) {
        k->Red = k->WasOK = k->WasError = k->Active = false;
        k->HighLight = k->Error = k->Down = k->Hint = false;
        k->MarkedChar.clear();
        // Undoes hiding done after loading, such as RemoteSpecialKeysForGame's.
        k->Hidden = k->HiddenAsRead;
    }
    data.BowlCtrlKey = nullptr;
}

KeyMarker::KeyMarker() : m_timer(Timers().CreateTimer())
{
    m_timer->OnTimeout = [this] { DelayedMarking(); };
}

KeyMarker::~KeyMarker() = default;

void KeyMarker::SetKeyData(std::shared_ptr<TKeyDataExt> data)
{
    m_timer->Stop();
    m_data = std::move(data);
    // Every per-layout state is dropped, since its pointers and texts refer to the keys of the
    // previous layout.
    m_pending = m_shown = Texts{};
    m_hintState = 0;
    m_downKey.clear();
    m_deadKey = m_hidedKey = nullptr;
    m_deadKeyNext.clear();
    m_fingerDeadKey = 0;
    m_controlLabel.clear();
    if (m_data) {
        ClearKeyDisplayFlags(*m_data);
        EnableKeyPress = !m_data->KeyBowl;
    }
    AllChanged();
}

bool KeyMarker::DelayPending() const
{
    return m_timer->IsActive();
}

TKeyInfoExt *KeyMarker::DeadKeyInfo() const
{
    return Owned(m_deadKey);
}

TKeyInfoExt *KeyMarker::HidedKey() const
{
    return Owned(m_hidedKey);
}

TKeyInfoExt *KeyMarker::Owned(TKeyInfoExt *key) const
{
    // The layout may have been reloaded since (its keys are new objects then).
    if (!key || !m_data)
        return nullptr;
    for (const auto &k : m_data->Keys)
        if (k.get() == key)
            return key;
    return nullptr;
}

void KeyMarker::Changed(TKeyInfoExt *key)
{
    if (key && OnKeyChanged)
        OnKeyChanged(key);
}

void KeyMarker::AllChanged()
{
    if (OnAllChanged)
        OnAllChanged();
}

void KeyMarker::MarkKeys(const QString &AHighlight, const QString &AError, const QString &AHint, int delay)
{
    m_timer->Stop();
    // Zero or a negative delay marks at once; otherwise the current marks vanish now and the texts
    // wait for the timer.
    if (delay <= 0) {
        ClearMarks();
        Apply({AHighlight, AError, AHint, false});
        return;
    }
    m_pending = {AHighlight, AError, AHint, false};
    // m_hintState: 0 nothing shown yet, 1 hint shown as hint with a second round running, 2 hint
    // shown as highlight.
    m_hintState = 0;
    m_delay = delay;
    ClearMarks();
    m_timer->Start(delay);
}

void KeyMarker::DelayedMarking()
{
    m_timer->Stop();
    ClearMarks();
    Texts t = m_pending;
    if (!t.hint.isEmpty()) {
        // With a hint and delay 500, the hint keys get Hint after 500 ms and become highlighted
        // after another 500 ms; without a hint the timer does not run again.
        if (m_hintState == 0) {
            m_timer->Start(m_delay);
            m_hintState = 1;
        } else {
            m_hintState = 2;
            t.hintAsHighlight = true;
        }
    }
    Apply(t);
}

void KeyMarker::Apply(const Texts &t)
{
    m_shown = t;
    // A key named by several texts gets each flag; the last AltGr-level character marked on it
    // stays as its MarkedChar.
    MarkText(t.error, MarkKind::Error);
    MarkText(t.highlight, MarkKind::Highlight);
    MarkText(t.hint, t.hintAsHighlight ? MarkKind::Highlight : MarkKind::Hint);
}

void KeyMarker::MarkText(const QString &text, MarkKind kind)
{
    if (!m_data || text.isEmpty())
        return;
    const TKeyDataExt &d = *m_data;
    for (const QString &ch : Characters(text)) {
        // Every character starts afresh: a character on no key must not keep the dead key of
        // the one before.
        m_deadKey = nullptr;
        m_deadKeyNext.clear();
        TKeyInfoExt *ctrl = nullptr, *ctrl2 = nullptr;
        TKeyInfoExt *key = d.getKeyInfo(ch, &ctrl, &ctrl2);
        // Read right after each look-up, because the next look-up sets BowlCtrlKey anew.
        TKeyInfoExt *bowl = d.BowlCtrlKey;
        QString levelChar = ch;
        if (!key) {
            QChar base;
            TKeyInfoExt *dead = d.LookupAccent(ch, &ctrl, &base);
            bowl = d.BowlCtrlKey;
            if (dead) {
                m_deadKey = dead;
                m_deadKeyNext = QString(base);
                key = dead;
                levelChar = QString(); // the dead key's own character is no AltGr label
                if (kind == MarkKind::Error) {
                    // The error is shown on the letter itself.
                    key = d.getKeyInfo(m_deadKeyNext, &ctrl, &ctrl2);
                    bowl = d.BowlCtrlKey;
                    levelChar = m_deadKeyNext;
                }
            }
        }
        // The label and m_fingerDeadKey describe only the last character handled, e.g. "Shift + ";
        // a character on no key leaves the label empty and the finger 0.
        m_controlLabel.clear();
        if (key && ctrl) {
            m_controlLabel = ctrl->getCaption(0) + QStringLiteral(" + ");
            if (ctrl2)
                m_controlLabel += ctrl2->getCaption(0) + QStringLiteral(" + ");
        }
        m_fingerDeadKey = key ? key->Finger : 0;
        if (!key)
            continue;
        // Only AltGr and Shift+AltGr characters are shown in the key's corner; a dead key's mark
        // has no character, so level is -1.
        const int level = levelChar.isEmpty() ? -1 : LevelOf(*key, levelChar);
        Flag(key, kind, level == kLevelAltGr || level == kLevelShiftAltGr ? levelChar : QString());
        Flag(ctrl, kind, {});
        Flag(ctrl2, kind, {});
        if (d.KeyBowl)
            Flag(bowl, kind, {});
    }
}

void KeyMarker::Flag(TKeyInfoExt *key, MarkKind kind, const QString &levelChar)
{
    if (!key)
        return;
    switch (kind) {
    case MarkKind::Highlight:
        key->HighLight = true;
        break;
    case MarkKind::Error:
        key->Error = true;
        break;
    case MarkKind::Hint:
        key->Hint = true;
        break;
    }
    if (!levelChar.isEmpty())
        key->MarkedChar = levelChar;
    // Errors do not reveal hidden keys; otherwise the newest hidden key becomes the one shown and
    // the one shown before is redrawn.
    if (key->Hidden && kind != MarkKind::Error) {
        // Only one hidden key is shown at a time.
        TKeyInfoExt *shown = HidedKey();
        if (shown && shown != key)
            Changed(shown);
        m_hidedKey = key;
    }
    Changed(key);
}

void KeyMarker::RemoveMarks()
{
    // Also a pending delayed marking: it would bring marks back after the caller removed them.
    m_timer->Stop();
    ClearMarks();
}

void KeyMarker::ClearMarks()
{
    if (!m_data)
        return;
    for (const auto &k : m_data->Keys) {
        if (!Marked(*k))
            continue;
        k->HighLight = k->Error = k->Hint = false;
        k->MarkedChar.clear();
        Changed(k.get());
    }
    // Redrawn even when no mark was left on it, so the view can hide it again.
    if (TKeyInfoExt *shown = HidedKey())
        Changed(shown);
    m_hidedKey = nullptr;
    m_shown = Texts{};
}

int KeyMarker::ActivateChars(const QString &AChars)
{
    // Only the characters given stay active; each character found counts, so "aab" with both
    // letters on keys answers 3.
    Reset();
    if (!m_data)
        return 0;
    int found = 0;
    for (const QString &ch : Characters(AChars)) {
        if (TKeyInfoExt *k = m_data->getKeyInfo(ch)) {
            k->Active = true;
            Changed(k);
            ++found;
        }
    }
    return found;
}

void KeyMarker::ActivateAll()
{
    if (!m_data)
        return;
    for (const auto &k : m_data->Keys)
        k->Active = true;
    AllChanged();
}

void KeyMarker::Reset()
{
    if (!m_data)
        return;
    for (const auto &k : m_data->Keys)
        k->Active = false;
    AllChanged();
}

void KeyMarker::SetDownKey(const QString &text)
{
    // The old pressed key is found again by its text. Pressing needs EnableKeyPress, which
    // SetKeyData turns off for key-bowl layouts; the text is kept even then.
    if (m_data && !m_downKey.isEmpty()) {
        if (TKeyInfoExt *old = m_data->getKeyInfo(m_downKey)) {
            old->Down = false;
            Changed(old);
        }
    }
    m_downKey = text;
    if (m_data && EnableKeyPress && !text.isEmpty()) {
        if (TKeyInfoExt *k = m_data->getKeyInfo(text)) {
            k->Down = true;
            Changed(k);
        }
    }
}

QString KeyMarker::AfterDeadKey(const QString &text) const
{
    // Letters typed through a dead key become the letter typed after it.
    QString out;
    for (const QString &ch : Characters(text)) {
        QChar base;
        TKeyInfoExt *ctrl = nullptr;
        // A character on a key stays; one made only through a dead key (an accented letter from
        // its base letter) becomes that base letter.
        if (m_data && !m_data->getKeyInfo(ch) && m_data->LookupAccent(ch, &ctrl, &base))
            out += base;
        else
            out += ch;
    }
    return out;
}

bool KeyMarker::DeadKeyPressed()
{
    auto step2 = [this](Texts t) {
        t.highlight = AfterDeadKey(t.highlight);
        t.error = AfterDeadKey(t.error);
        t.hint = AfterDeadKey(t.hint);
        return t;
    };
    // Answers true only when the highlight or hint text changed; a changed error text alone
    // answers false.
    if (m_timer->IsActive() && m_hintState == 0) {
        // Nothing is shown yet; the delayed marking will show the letters.
        const Texts next = step2(m_pending);
        const bool changed = next.highlight != m_pending.highlight || next.hint != m_pending.hint;
        m_pending = next;
        return changed;
    }
    // Acts only when the last marked character went through a dead key still in the layout; both
    // the shown and the pending texts switch to base letters.
    if (!DeadKeyInfo() || m_deadKeyNext.isEmpty())
        return false;
    m_pending = step2(m_pending);
    const Texts shown = step2(m_shown);
    ClearMarks();
    Apply(shown);
    return true;
}

} // namespace kv
