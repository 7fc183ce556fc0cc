// Word supply of the games: sources, hand-out order and the shuffle.
#include "EngineTestSupport.h"
#include "GameTestSupport.h"
#include "GameWords.h"
#include "KeyDataExt.h"
#include "TestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

using namespace kv;

namespace {

class GameWordsTest : public kvtest::GameWorld {
protected:
    // Each test starts with an empty "lessons/en" and "Words" folder inside a fresh temporary
    // directory, and the word list sources are resolved against them.
    void SetUp() override
    {
        GameWorld::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("lessons/en")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Words")));
        env.crsPath = dir.filePath(QStringLiteral("lessons"));
    }
    // A new GameWords is built for every call, so no list or hand-out position carries over from
    // one case to the next.
    QStringList Load(const QString &source)
    {
        GameWords w;
        w.LoadWordList(source, env);
        return w.Words();
    }
    QTemporaryDir dir;
    kvtest::FakeDrillEnv env;
};

TEST_F(GameWordsTest, SourcesGiveTheirWords)
{
    // The file has an encoding header, CRLF line ends, a blank line, padding of spaces and a tab,
    // and the UTF-8 bytes of an accented letter, and it must give exactly three trimmed words.
    kvtest::WriteBytes(dir.filePath(QStringLiteral("lessons/en/Words.txt")),
                       "$encode=utf8\r\n  apple \r\n\r\n\tpear\r\n caf\xC3\xA9\r\n");
    kvtest::WriteBytes(dir.filePath(QStringLiteral("Words/root.txt")), "one\ntwo\n");
    const struct {
        const char *source;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"0", {}},
        {"-stud-abc", {}},
        {"-NONE-", {}},
        // The header is no word; lines are trimmed; the name's case does not matter.
        {"en/words.TXT", {"apple", "pear", QStringLiteral("caf\u00E9")}},
        {"Words\\root.txt", {"one", "two"}},
        {"missing.txt", {}},
        {"../../outside.txt", {}},
        {"PHYSGEN:fingers:1,2", {}},  // no layout
    };
    for (const auto &c : cases)
        EXPECT_EQ(Load(QString::fromUtf8(c.source)), c.words) << c.source;
    // None of these sources, whether empty, missing or outside the folder, records an error,
    // unlike the WORDBUILDER case below.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GameWordsTest, GeneratedPatternIsSplitIntoWords)
{
    // The generated pattern needs key data, and without it the PHYSGEN case above gives no words.
    auto keys = LoadKeyData(kvtest::DataPath(QStringLiteral("keyboards/qwerty.kbd")));
    ASSERT_TRUE(keys);
    env.keyData = keys.get();
    // Two pattern parts joined by "|" must give words totalling 150 to 200 letters, none empty and
    // none holding a space.
    const QStringList words = Load(QStringLiteral("physgen:fingers:1,2|row:2"));
    ASSERT_FALSE(words.isEmpty());
    const qsizetype letters = words.join(QString()).size();
    EXPECT_GE(letters, 150);
    EXPECT_LE(letters, 200);
    for (const QString &w : words)
        EXPECT_FALSE(w.isEmpty() || w.contains(u' '));
    // A row that is not a number yields nothing.
    EXPECT_TRUE(Load(QStringLiteral("PHYSGEN:row:x")).isEmpty());
}

TEST_F(GameWordsTest, WordBuilderWithoutReviewWordsReportsAndHandsOutNa)
{
    GameWords w;
    w.LoadWordList(QStringLiteral("WORDBUILDER:asdf"), env);
    EXPECT_EQ(errors, QList<int>{-501});
    EXPECT_EQ(w.GetNextWord(false), "n/a");
}

TEST_F(GameWordsTest, HandOutRules)
{
    GameWords none;
    EXPECT_EQ(none.GetNextWord(false), "--");

    GameWords one;
    // A single word comes back lower-cased on every request, whatever the argument.
    one.SetNewWordlist({"Solo"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one.GetNextWord(true), "solo");

    // The first request after a new list shuffles and starts at the first place.
    GameWords three;
    three.SetNewWordlist({"a", "b", "c"});
    // Right after a new list, the index equals the word count, one past the last place.
    EXPECT_EQ(three.WordIndex, 3);
    QSet<QString> round;
    for (int i = 0; i < 3; ++i)
        round << three.GetNextWord(false);
    EXPECT_EQ(round, (QSet<QString>{"a", "b", "c"}));
    // Three requests move the index from 0 to 2, and CurrentWord matching Words() at that place
    // shows that Words() holds the shuffled order.
    EXPECT_EQ(three.WordIndex, 2);
    EXPECT_EQ(three.CurrentWord, three.Words().at(2));
}

TEST_F(GameWordsTest, TwoWordsComeInBothOrders)
{
    QSet<QString> firsts;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SeededRandom r(seed);
        SetRandom(&r);
        GameWords w;
        w.SetNewWordlist({"first", "last"});
        firsts << w.GetNextWord(false);
        // The seeded generator is local to the loop, so the fixture's own generator goes back in
        // before it goes out of scope.
        SetRandom(&random);
    }
    EXPECT_EQ(firsts, (QSet<QString>{"first", "last"}));
}

}  // namespace
