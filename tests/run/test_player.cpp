// The player: scripts it refuses, and "auto" typing a drill's text until the drill ends.
#include "Event.h"
#include "EventRun.h"
#include "RunTestSupport.h"

using namespace kv;

namespace {

// Each bad script must be rejected, and its error must begin with the number of the offending
// line, as "jump 3" on the second line shows.
TEST(PlayerScript, BadLinesAreRefusedWithTheirNumber)
{
    const std::pair<const char *, const char *> bad[] = {
        {"key Enter\njump 3", "line 2"}, {"gap -1", "line 1"}, {"key Hyper", "line 1"},
        {"dead ogonek", "line 1"},       {"auto typo=2", "line 1"}, {"type", "line 1"},
        {"auto miss=1.5", "line 1"},     {"auto wpm=0", "line 1"},  {"auto react=-5", "line 1"},
    };
    for (auto [script, where] : bad) {
        QString error;
        EXPECT_FALSE(ParsePlayerScript(QString::fromLatin1(script), &error).has_value()) << script;
        EXPECT_TRUE(error.startsWith(QLatin1String(where))) << error.toStdString();
    }
    // Comment and blank lines make no step, so these six lines give four steps: type, commit and
    // two autos. Only the first blank after "type" separates, so the text keeps its second blank.
    // A CRLF line end is also accepted.
    QString error;
    const auto steps = ParsePlayerScript(
        "# comment\n\ntype  two blanks\ncommit x\nauto typo=0.1 seed=4 end\r\nauto react=300 wpm=45 miss=0.25", &error);
    ASSERT_TRUE(steps.has_value()) << error.toStdString();
    ASSERT_EQ(steps->size(), 4u);
    EXPECT_EQ((*steps)[0].text, " two blanks");
    EXPECT_EQ((*steps)[2].seed, 4u);
    EXPECT_TRUE((*steps)[2].toEnd);
    EXPECT_FALSE((*steps)[3].toEnd);
    // An "auto" that names neither react nor wpm gets 500 and 30. The next step shows that values
    // which are given are kept.
    EXPECT_EQ((*steps)[2].react, 500);
    EXPECT_EQ((*steps)[2].wpm, 30);
    EXPECT_EQ((*steps)[3].react, 300);
    EXPECT_EQ((*steps)[3].wpm, 45);
    EXPECT_DOUBLE_EQ((*steps)[3].miss, 0.25);
}

class TypedDrill : public TCustomTypingEvent2 {
public:
    using TCustomTypingEvent2::TCustomTypingEvent2;
    // The bar is switched to single characters and the text is set from position 0, so that each
    // key press is compared with one character.
    void Load() override
    {
        TCustomTypingEvent2::Load();
        ViewCanvas->SetBar(TWordBar::brCharBar);
        ViewCanvas->SetText(ViewCanvas->VText, 0);
    }
    // Just enough of a drill: the first key starts the clock, the right key moves on.
    void KeyPressed(QChar &key) override
    {
        // The clock starts on the first key. Once the drill has ended, keys are no longer
        // recorded.
        if (vEventMode == TEventMode::emBegin)
            TimerStart();
        if (vEventMode == TEventMode::emEnd)
            return;
        typed += key;
        // Only the matching key advances. Wrong keys are still added to "typed".
        if (QString(key) == ActiveText())
            ViewCanvas->MoveNext();
    }
    // This is static so the test can read it after the player has destroyed the drill. It has to
    // be cleared before each run.
    static inline QString typed;
};

class Player : public kvtest::RunFixture {};

TEST_F(Player, AutoTypesTheTextUntilTheDrillEnds)
{
    // The lesson's EVENT=TEXT2 line now builds this TypedDrill instead of a registered drill.
    registry.Register("TEXT2", [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
        return std::make_unique<TypedDrill>(b, e, m);
    });
    TExercise *ex = AddLesson("L", {{"EVENT=TEXT2;1;asdf jkl;"}})->Exercises[0].get();
    TEventLoader *l = ex->EventLoaders[0].get();
    l->VDuration = 3;
    bookmark.ResultShowMode = 2;
    PrepareLoader(*l, ctx, 0);
    TypedDrill::typed.clear();
    const int r = Play("expect TCustomTypingEvent2\nauto", [&] { return ExecuteEvent(*l, ctx); });
    // The drill may end with either answer.
    EXPECT_TRUE(r == crDone || r == crNext) << r;
    // "auto" may type more after the text, so only the beginning is checked.
    EXPECT_TRUE(TypedDrill::typed.startsWith("asdf jkl")) << TypedDrill::typed.left(40).toStdString();
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join("; ").toStdString();
}

// "auto end" leaves the drill at its finish, so the next step sees (and may picture) it.
TEST_F(Player, AutoEndStopsAtTheFinish)
{
    registry.Register("TEXT2", [](TBookFormEx *b, IDrillEnvironment &e, IDrillMeasure &m) {
        return std::make_unique<TypedDrill>(b, e, m);
    });
    TExercise *ex = AddLesson("L", {{"EVENT=TEXT2;1;asdf jkl;"}})->Exercises[0].get();
    TEventLoader *l = ex->EventLoaders[0].get();
    l->VDuration = 3;
    bookmark.ResultShowMode = 2;
    PrepareLoader(*l, ctx, 0);
    // Had "auto" pressed Enter itself, the drill would have ended with "key Enter" unplayed.
    const int r = Play("auto end\nkey Enter", [&] { return ExecuteEvent(*l, ctx); });
    EXPECT_TRUE(r == crDone || r == crNext) << r;
    EXPECT_TRUE(player->Finished());
    EXPECT_TRUE(player->failures.isEmpty()) << player->failures.join("; ").toStdString();
}

}  // namespace
