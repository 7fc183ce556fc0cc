#pragma once
// The review drill's decisions without its page: which keys the page offers, which choice is
// preselected, and what a confirmed page builds (keys, key level, the sub-drill's line and
// material). The drill's page and run only show and run what this decides.
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

class TRevisionBuilder;

enum TBuilderKeyChoice : int { kChoiceNone = 0, kChoiceDifficult = 1, kChoiceStudied = 2, kChoiceChosen = 3 };
enum TBuilderMethod : int {
    kMethodNone = 0,
    kMethodKeyboard = 1,
    kMethodText = 2,
    kMethodClouds = 5,
    kMethodWordTris = 6,
    kMethodCloudRace = 7,
};

// The keys of a chapter offered as "Studied keys": its new keys without capitals; else those
// reduced to digits, letters, ".", ",", "'" (cut to 3 when longer than 4); else the level
// below's new keys without capitals. newKeys(level) answers a level's new keys.
QString BuilderStudiedKeys(const std::function<QString(int level)> &newKeys, int chapterLevel);

// What the question page offers.
struct TBuilderPage {
    QString difficultKeys;  // at most 8
    bool difficultEnabled = false;
    bool studiedEnabled = false;
    bool textEnabled = true;  // text and game methods need the course's database
    bool gameEnabled = true;
    int keyChoice = kChoiceNone;  // the first enabled choice
};
TBuilderPage BuilderPageState(const QString &difficultKeys, const QString &studiedKeys, bool hasWizard,
                              bool gamesDisabled);

struct TBuilderRequest {
    int keyChoice = kChoiceNone;
    int method = kMethodNone;
    QString difficultKeys, studiedKeys, chosenKeys, newKeys;
    // The new keys of each level, level n at n - 1, for the key level of the review.
    QStringList levels;
    int currentLevel = 1;
    bool flexibleDuration = false;
    QString languageCode;  // for the game's word-list name
};

struct TBuilderStep {
    enum Kind { Nothing, Message, KeyDrill, TextDrill, Game } kind = Nothing;
    QString line;           // the sub-drill's drill line
    QStringList material;   // its text (KEY2's is in the line)
    int durationSecs = 0;   // flexible text drills; 0: the drill's own
    int messageText = 0;    // a text number (97, 325) for Message
};

struct TBuilderPlan {
    QString keys;
    int level = 1;
    // Shown before the build: text 97, CR and 98 when chosen keys were reduced to nothing.
    bool keysReplaced = false;
    TBuilderStep keyboard;  // the keyboard exercise, when it is the method
    TBuilderStep main;      // the text exercise or game (or its message)
};

// Whether the page may start: a key choice, keys for it and a method.
bool BuilderRequestComplete(const TBuilderRequest &r);

// The material for a confirmed page. builder reads the database and the layout.
TBuilderPlan PlanReview(const TBuilderRequest &r, TRevisionBuilder &builder);

}  // namespace kv
