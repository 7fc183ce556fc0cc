/*
 * Turns the review page's inputs into decisions: which key choices and methods the page enables,
 * whether a request may start, and a plan of key and word material built through a
 * TRevisionBuilder. PlanReview fixes the keys and the key level first. It then fills the keyboard
 * step and the text or game step, putting a message step in their place when nothing can be built.
 */
#include "BuilderPlan.h"

#include "Builder.h"
#include "StrUtils.h"

#include <algorithm>

namespace kv {

namespace {

QString WithoutCapitals(const QString &keys)
{
    QString out;
    for (QChar c : keys)
        if (!c.isUpper())
            out += c;
    return out;
}

QString DrillKeys(const QString &keys)
{
    QString out;
    for (QChar c : keys)
        if (c.isLetterOrNumber() || c == u'.' || c == u',' || c == u'\'')
            out += c;
    return out;
}

QString Unique(const QString &keys)
{
    QString out;
    for (QChar c : keys)
        if (!out.contains(c))
            out += c;
    return out;
}

}  // namespace

QString BuilderStudiedKeys(const std::function<QString(int level)> &newKeys, int chapterLevel)
{
    // Example: new keys "ABCDE" have no non-capitals, so the drill-key branch keeps "ABCDE" and
    // cuts it to "ABC"; a result of four keys is kept whole.
    const QString keys = newKeys(chapterLevel);
    QString out = WithoutCapitals(keys);
    if (!out.isEmpty())
        return out;
    out = DrillKeys(keys);
    if (out.size() > 4)
        out.truncate(3);
    // Only one level down is consulted, and a chapter level of 1 or below never looks lower.
    if (!out.isEmpty() || chapterLevel <= 1)
        return out;
    return WithoutCapitals(newKeys(chapterLevel - 1));
}

TBuilderPage BuilderPageState(const QString &difficultKeys, const QString &studiedKeys, bool hasWizard,
                              bool gamesDisabled)
{
    TBuilderPage p;
    p.difficultKeys = difficultKeys.left(8);
    // Difficult keys made only of '.' and ',' (for example ".,") leave the choice disabled
    // although they are still shown.
    p.difficultEnabled = std::any_of(p.difficultKeys.cbegin(), p.difficultKeys.cend(),
                                     [](QChar c) { return c != u'.' && c != u','; });
    p.studiedEnabled = !studiedKeys.isEmpty();
    p.textEnabled = hasWizard;
    p.gameEnabled = hasWizard && !gamesDisabled;
    // A disabled choice is never preselected: it would start a review of no keys.
    p.keyChoice = p.difficultEnabled ? kChoiceDifficult : p.studiedEnabled ? kChoiceStudied : kChoiceChosen;
    return p;
}

bool BuilderRequestComplete(const TBuilderRequest &r)
{
    if (r.method == kMethodNone)
        return false;
    switch (r.keyChoice) {
    case kChoiceDifficult:
        return !r.difficultKeys.isEmpty();
    case kChoiceStudied:
        return !r.studiedKeys.isEmpty();
    case kChoiceChosen:
        return !r.chosenKeys.trimmed().isEmpty();
    // kChoiceNone or any unknown choice never completes.
    default:
        return false;
    }
}

TBuilderPlan PlanReview(const TBuilderRequest &r, TRevisionBuilder &builder)
{
    TBuilderPlan plan;
    // Chosen keys are deduplicated; difficult and studied keys are used as given.
    QString keys = r.keyChoice == kChoiceDifficult ? r.difficultKeys
                   : r.keyChoice == kChoiceStudied ? r.studiedKeys
                                                   : Unique(r.chosenKeys);
    // Word methods need drill keys, so chosen keys without any (for example ";:") are replaced by
    // the studied keys, then the level's new keys, then "asdfjkl". The keyboard method keeps the
    // chosen keys as they are.
    if (r.keyChoice == kChoiceChosen && r.method != kMethodKeyboard && DrillKeys(keys).isEmpty()) {
        plan.keysReplaced = true;
        keys = !r.studiedKeys.isEmpty() ? r.studiedKeys : !r.newKeys.isEmpty() ? r.newKeys : QStringLiteral("asdfjkl");
    }
    plan.keys = keys;
    int level = r.currentLevel;
    // The level is the highest of the current level and, for each key, the first level whose new
    // keys contain it. Example: current level 2 and 'q' first found in levels[4] give level 5.
    for (QChar k : keys)
        for (int i = 0; i < r.levels.size(); ++i)
            if (r.levels[i].contains(k)) {
                level = std::max(level, i + 1);
                break;
            }
    plan.level = std::clamp(level, 1, 99);
    if (keys.isEmpty()) {
        // No keys, no material: nothing to divide the words among.
        plan.main.kind = TBuilderStep::Message;
        plan.main.messageText = 97;
        return plan;
    }
    const int n = int(keys.size());
    if (r.method == kMethodKeyboard) {
        // Key groups are built with escaping and 16 repetitions; when both steps exist, the
        // keyboard step runs before the words.
        if (builder.GetKeySequenceV7(keys, plan.level, true, 16) > 0) {
            plan.keyboard.kind = TBuilderStep::KeyDrill;
            plan.keyboard.line = QStringLiteral("Event;KEY2;0;") + builder.DataLines.value(0);
        } else {
            plan.keyboard.kind = TBuilderStep::Message;
            plan.keyboard.messageText = 325;
        }
    }
    if (r.method == kMethodKeyboard || r.method == kMethodText) {
        // Example: 4 keys give 4 minutes and 20 words per key, 1 key gives 2 minutes and 40, and 6
        // keys give 5.33 minutes and round(17.8) = 18. GetWordsV7 then reads a third of that per
        // key and writes each word three times.
        const float minutes = 2.0f + 2.0f * float(n - 1) / 3.0f;
        const int perKey = std::max<int>(1, int(RoundHalfEven(double(minutes) * 20.0 / n)));
        if (builder.GetWordsV7(keys, plan.level, perKey) > 0) {
            plan.main.kind = TBuilderStep::TextDrill;
            plan.main.line = QStringLiteral("Event;Word2;0;NIL;True");
            plan.main.material = builder.DataLines;
            // A flexible duration uses the rounded minutes, for example 240 seconds for 4 keys.
            if (r.flexibleDuration)
                plan.main.durationSecs = int(RoundHalfEven(minutes)) * 60;
        } else if (r.method == kMethodText) {
            plan.main.kind = TBuilderStep::Message;
            plan.main.messageText = 97;
        }
        return plan;
    }
    if (r.method == kMethodClouds || r.method == kMethodWordTris || r.method == kMethodCloudRace) {
        // Games get round(200 / n) lines per key, for example 50 for 4 keys; which of the three
        // games was chosen does not change the line.
        if (builder.GetWords(keys, plan.level, int(RoundHalfEven(200.0 / n))) > 0) {
            plan.main.kind = TBuilderStep::Game;
            plan.main.line = QStringLiteral("Tris;Tris;0;-none-.vcb.") + r.languageCode;
            plan.main.material = builder.DataLines;
        } else {
            plan.main.kind = TBuilderStep::Message;
            plan.main.messageText = 97;
        }
    }
    return plan;
}

}  // namespace kv
