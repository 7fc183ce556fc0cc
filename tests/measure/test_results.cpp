/*
 * Checks TResultItem, the text form of one result entry, and TResults, the store that keeps one
 * entry per exercise and keeps them in a TDynamicSettings profile under ReCnt and ReN keys.
 * FromText returns the index it was given when the entry reads and a negative code when it does
 * not, and ToText gives back the text either way. The store tests cover priorities, which run
 * replaces which, sorting, label series and, through the ResultsStore fixture, the Load, Save,
 * SaveSettings, Saved sequence on a real file, including the exam text files named after the
 * profile with TT and the entry's number.
 */
#include "DynamicSettings.h"
#include "TestSupport.h"
#include "UResults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

// kText is a full TEXT entry and kGame a GAME entry; later tests read their fields and edit them
// by replacing substrings.
const QString kText = QStringLiteral("BKM;C1;2;3;1;0;1;46000.5;600;CT;0;0;TEXT;4;540;600;0;0;152;131;92;85;77;12;0;880;4;5");
const QString kGame = QStringLiteral("BKM;C1;1;2;3;0;1;46000.25;180;0;0;0;GAME;4;180;180;0;0;950;0;0");

TEST(ResultItem, EntriesOfEachKindReadAndWriteBackUnchanged)
{
    // The entries cover the TEXT, GAME, TEST, TIME and STD kinds, each with the number of fields
    // its kind uses, the last starting with an empty field.
    const QString entries[] = {
        kText,
        kGame,
        QStringLiteral("NAME;Speed test;0;0;1;46001.125;300;0;0;7;TEST;2;290;300;0;0;200;180;90;80;70;-1;Story;900;2;5"),
        QStringLiteral("BKM;C1;1;1;1;0;0;45999.75;0;NK;0;0;TIME;0;60;61;0;0"),
        QStringLiteral(";1;46000;0;0;0;0;STD"),
    };
    for (const QString &e : entries) {
        TResultItem r;
        // FromText returns the index passed in when the entry reads, here 4.
        EXPECT_EQ(r.FromText(4, e), 4) << e.toStdString();
        EXPECT_EQ(r.ToText(), e);
    }
    // The date keeps every digit of the double.
    TResultItem t;
    // 12345 seconds as a fraction of a day gives a date with many decimals, so exact equality
    // after the round trip shows no digit is lost.
    t.DateTime = 46000.0 + 12345.0 / 86400.0;
    TResultItem back;
    ASSERT_EQ(back.FromText(0, t.ToText()), 0);
    EXPECT_EQ(back.DateTime, t.DateTime);
}

TEST(ResultItem, FieldsOfTheTextAndGameEntries)
{
    TResultItem t;
    ASSERT_EQ(t.FromText(0, kText), 0);
    EXPECT_EQ(t.Course, QStringLiteral("C1"));
    EXPECT_EQ(std::tuple(t.Lesson, t.Exercise, t.Event, t.Checked), std::tuple(2, 3, 1, true));
    EXPECT_DOUBLE_EQ(t.DateTime, 46000.5);
    EXPECT_EQ(std::tuple(t.Duration, t.TypingTime, t.FullTime), std::tuple(600, 540, 600));
    EXPECT_EQ(std::tuple(t.GrossSpeed, t.NetSpeed, t.Accuracy, t.Rhythm, t.Efficiency, t.DiffIndex),
              std::tuple(152, 131, 92, 85, 77, 12));
    EXPECT_EQ(std::tuple(t.GrossHits, t.Errors, t.ErrorFactor), std::tuple(880, 4, 5));
    EXPECT_TRUE(t.Completed && t.Passed);

    TResultItem g;
    // A GAME entry has no hit, error or error-factor fields, so all three read as -1.
    ASSERT_EQ(g.FromText(1, kGame), 1);
    EXPECT_EQ(g.Score, 950);
    EXPECT_TRUE(g.Completed && g.Passed);
    EXPECT_EQ(std::tuple(g.GrossHits, g.Errors, g.ErrorFactor), std::tuple(-1, -1, -1));

    // A date that does not read is 0; the entry stays readable.
    const std::pair<const char *, double> dates[] = {{"46000,5", 0}, {"x", 0}, {"", 0}, {"1e3", 1000}, {"-2.5", -2.5}};
    for (const auto &[date, value] : dates) {
        QString e = kGame;
        // Only the date field is swapped, so any change in DateTime comes from it.
        e.replace(QStringLiteral("46000.25"), QLatin1String(date));
        TResultItem d;
        ASSERT_EQ(d.FromText(2, e), 2) << date;
        EXPECT_EQ(d.DateTime, value) << date;
    }

    // The status digit after the data format sets the flags: 0 neither, 1 and 4 both, 2 only
    // Completed, 3 only Passed.
    const std::pair<const char *, std::pair<bool, bool>> status[] = {
        {"0", {false, false}}, {"1", {true, true}}, {"2", {true, false}}, {"3", {false, true}}, {"4", {true, true}}};
    for (const auto &[code, flags] : status) {
        TResultItem s;
        QString e = kGame;
        // ";GAME;4;" occurs once in kGame, so only the status field changes.
        e.replace(QStringLiteral(";GAME;4;"), QStringLiteral(";GAME;%1;").arg(QLatin1String(code)));
        ASSERT_EQ(s.FromText(0, e), 0);
        EXPECT_EQ(std::pair(s.Completed, s.Passed), flags) << code;
    }
}

// Text fields holding the field separator ';' or a '%' must come back from ToText and FromText
// unchanged, and the numbers after them must stay in their places.
TEST(ResultItem, SeparatorsPercentAndEmptyFieldsRoundTrip)
{
    TResultItem r;
    r.IDFormat = QStringLiteral("BKM");
    r.Course = QStringLiteral("Test;1");
    r.Lesson = 2;
    r.Exercise = 3;
    r.DataFormat = QStringLiteral("TEST");
    r.TestName = QStringLiteral("50%");
    r.GrossSpeed = 120;
    r.GrossHits = 7;
    TResultItem back;
    ASSERT_EQ(back.FromText(0, r.ToText()), 0) << r.ToText().toStdString();
    EXPECT_EQ(back.Course, r.Course);
    EXPECT_EQ(back.TestName, QStringLiteral("50%"));
    EXPECT_EQ(back.GrossSpeed, 120);
    EXPECT_EQ(back.GrossHits, 7);

    // An empty name, doubled separators, a trailing space, a lone percent and percents around a
    // separator are the edge cases for IDName.
    const QString names[] = {QString(), QStringLiteral("a;;b"), QStringLiteral("50% "), QStringLiteral("%"),
                             QStringLiteral("%;%")};
    for (const QString &n : names) {
        TResultItem e;
        e.IDFormat = QStringLiteral("NAME");
        e.IDName = n;
        e.DataFormat = QStringLiteral("TEXT");
        e.Accuracy = 91;
        TResultItem b;
        ASSERT_EQ(b.FromText(0, e.ToText()), 0) << e.ToText().toStdString();
        EXPECT_EQ(b.IDName, n);
        EXPECT_EQ(b.Accuracy, 91);
    }
    // An empty course keeps its place too.
    TResultItem empty;
    empty.IDFormat = QStringLiteral("BKM");
    empty.Lesson = 4;
    TResultItem b;
    ASSERT_EQ(b.FromText(0, empty.ToText()), 0);
    EXPECT_EQ(b.Lesson, 4);

    // A test without a name is stored with "-".
    TResultItem test;
    test.DataFormat = QStringLiteral("TEST");
    ASSERT_EQ(b.FromText(0, test.ToText()), 0);
    EXPECT_EQ(b.TestName, QStringLiteral("-"));
}

// Errors in the leading fields, a bad lesson or too few fields, give -1; errors further on, a bad
// duration or a TEXT entry cut short, give -2.
TEST(ResultItem, UnreadableEntriesSayWhy)
{
    const std::pair<const char *, int> cases[] = {
        {"BKM;C1;x;3;1;0;1", -1},
        {"BKM;C1", -1},
        {"BKM;C1;1;1;1;0;1;46000;six;CT;0;0;TEXT", -2},
        {"BKM;C1;1;1;1;0;1;46000;600;CT;0;0;TEXT;4;540", -2},
    };
    for (const auto &[text, code] : cases) {
        TResultItem r;
        EXPECT_EQ(r.FromText(3, QString::fromLatin1(text)), code) << text;
        // ToText gives back the unreadable text as it was read, so saving the entry keeps it.
        EXPECT_EQ(r.ToText(), QString::fromLatin1(text));
    }
}

// Result makes a checked BKM entry in course C1 with GrossSpeed 100; the nonzero speed matters
// because a run with speed 0 does not replace a stored one.
TResultItem Result(const char *dataFormat, const char *subType, int lesson, int exercise, int event = 1)
{
    TResultItem r;
    r.IDFormat = QStringLiteral("BKM");
    r.Course = QStringLiteral("C1");
    r.DataFormat = QString::fromLatin1(dataFormat);
    r.SubType = QString::fromLatin1(subType);
    r.Lesson = lesson;
    r.Exercise = exercise;
    r.Event = event;
    r.Checked = true;
    r.GrossSpeed = 100;
    return r;
}

TEST(Results, PriorityOfEachKind)
{
    const std::tuple<const char *, const char *, int> cases[] = {
        {"STD", "0", 1},  {"TIME", "0", 3}, {"TIME", "NK", 2}, {"TIME", "KB", 5}, {"GAME", "0", 4},
        {"TEXT", "0", 5}, {"TEXT", "C2", 7}, {"TEXT", "CT", 8}, {"TEST", "0", 10}, {"TEXT", "REV", 4},
        {"XYZ", "0", 0},
    };
    for (const auto &[format, sub, p] : cases) {
        const TResultItem r = Result(format, sub, 1, 1);
        EXPECT_EQ(TResults::GetResultPriority(&r), p) << format << " " << sub;
    }
    // A null item gets priority 0, the same as the unknown format XYZ.
    EXPECT_EQ(TResults::GetResultPriority(nullptr), 0);
}

TEST(Results, AddResultKeepsTheMostTellingResult)
{
    TResults s;
    s.AddResult(Result("TEXT", "C2", 1, 1));
    s.AddResult(Result("TIME", "0", 1, 2));
    // Different exercises give separate entries.
    ASSERT_EQ(s.ResultList.size(), 2u);

    TResultItem ct = Result("TEXT", "CT", 1, 1);
    ct.DateTime = 1;  // older, still wins
    s.AddResult(ct);
    ASSERT_EQ(s.ResultList.size(), 2u);
    EXPECT_EQ(s.ResultList[1]->SubType, QStringLiteral("CT"));  // moved to the end

    // An equal-priority run with GrossSpeed 0 leaves the stored entry in place.
    TResultItem slow = Result("TEXT", "CT", 1, 1, 2);
    slow.GrossSpeed = 0;
    s.AddResult(slow);
    EXPECT_EQ(s.ResultList[1]->Event, 1);

    // An unchecked run is not taken over the checked one either.
    TResultItem unchecked = Result("TEXT", "CT", 1, 1, 3);
    unchecked.Checked = false;
    s.AddResult(unchecked);
    EXPECT_TRUE(s.ResultList[1]->Checked);

    // A checked run of equal priority with speed replaces the stored one.
    s.AddResult(Result("TEXT", "CT", 1, 1, 4));
    EXPECT_EQ(s.ResultList[1]->Event, 4);
    s.AddResult(Result("TIME", "NK", 1, 1, 5));  // lower priority
    EXPECT_EQ(s.ResultList[1]->Event, 4);
    // Only two entries were ever added as new, and replacing an entry does not raise highestID.
    EXPECT_EQ(s.highestID, 1);

    // The stored entry is found by course, lesson and exercise; the event number 6 was never
    // added.
    s.MarkExerciseUnChecked(Result("TEXT", "CT", 1, 1, 6));
    EXPECT_FALSE(s.ExerciseChecked(QStringLiteral("C1"), 1, 1));
    EXPECT_TRUE(s.ExerciseChecked(QStringLiteral("C1"), 1, 2));
    EXPECT_EQ(s.CheckedExercises(QStringLiteral("C1")), 1);
}

TEST(Results, ExchangeSortKeepsItsOrderOfEqualKeys)
{
    TResults s;
    const double times[] = {3, 2, 2};  // list order c, b, a
    for (int i = 0; i < 3; ++i) {
        TResultItem r = Result("TEXT", "CT", 1, i + 1);
        r.DateTime = times[i];
        s.AddResult(r);
    }
    // A default item asks for DataFormat "STD", so clearing it makes the condition match every
    // format.
    TResultItem cond;
    cond.DataFormat.clear();
    const QList<TResultItem *> l = s.GetResultList(cond, false, false);
    ASSERT_EQ(l.size(), 3);
    // Newest first; of the equal pair the exchange leaves the later-listed one first.
    EXPECT_EQ(std::tuple(l[0]->Exercise, l[1]->Exercise, l[2]->Exercise), std::tuple(1, 2, 3));
    // With true the order runs from the earliest date: both entries dated 2 come before exercise
    // 1, dated 3.
    const QList<TResultItem *> byTime = s.GetResultList(cond, true, false);
    EXPECT_EQ(std::tuple(byTime[0]->Exercise, byTime[1]->Exercise, byTime[2]->Exercise), std::tuple(3, 2, 1));
}

TEST(Results, SortedValuesLabelOnlyLessonStartsInLongSeries)
{
    TResults s;
    for (int lesson = 3; lesson >= 1; --lesson)
        for (int e = 1; e <= 10; ++e) {
            TResultItem r = Result("TEXT", "CT", lesson, e);
            r.Accuracy = 90;
            s.AddResult(r);
        }
    QStringList labels;
    EXPECT_EQ(s.GetSortedValues(QStringLiteral("accuracy"), QStringLiteral("C1"), &labels).size(), 30);
    ASSERT_EQ(labels.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(labels[i].isEmpty(), i % 10 != 0) << i;
    // Label 10 is "2.1", so the values run by lesson upward even though lesson 3 was added first;
    // each lesson's first exercise carries "lesson.exercise".
    EXPECT_EQ(labels[10], QStringLiteral("2.1"));

    QStringList few;
    TResults small;
    small.AddResult(Result("TEXT", "CT", 2, 1));
    small.AddResult(Result("TEXT", "REV", 1, 1));
    // In a short series the value is labelled; the REV entry does not come back, so only the CT
    // entry's speed and its label are returned.
    EXPECT_EQ(small.GetValues(QStringLiteral("GrossSpeed"), QString(), &few), QList<int>{100});
    EXPECT_EQ(few, QStringList{QStringLiteral("2.1")});
}

// A profile file in a temporary folder.
class ResultsStore : public ::testing::Test {
protected:
    // Each test starts from an empty profile file in its own temporary folder.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("KVEditor.usr"));
        WriteBytes(path, {});
    }
    void Write(const QByteArray &content) { WriteBytes(path, content); }
    // Each call builds and loads a new settings object, so a Load sees the file as last written.
    std::unique_ptr<TDynamicSettings> Open()
    {
        auto p = std::make_unique<TDynamicSettings>();
        EXPECT_EQ(p->SetFileSettings(path, 1), 1);
        EXPECT_EQ(p->LoadSetting(), 1);
        return p;
    }
    // Saved gets the outcome of SaveSettings before the assertion, so the store hears of a failed
    // write as well.
    void SaveAll(TResults &r)
    {
        auto p = Open();
        r.Save(*p);
        const bool ok = p->SaveSettings() == 1;
        r.Saved(*p, ok);
        ASSERT_TRUE(ok);
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(ResultsStore, ClearedStoreStaysEmptyAfterSaving)
{
    Write("ReCnt=1\r\nRe0=" + kText.toLatin1() + "\r\nRe1=" + kGame.toLatin1() + "\r\n");
    TResults r;
    r.Load(*Open());
    ASSERT_EQ(r.ResultList.size(), 2u);
    r.Clear();
    SaveAll(r);
    TResults back;
    back.Load(*Open());
    EXPECT_TRUE(back.ResultList.empty());
    // An empty store is written as ReCnt=-1 and every Re key is removed.
    EXPECT_EQ(ReadBytes(path), QByteArray("ReCnt=-1\r\n"));
}

TEST_F(ResultsStore, UnreadableEntryKeepsItsPlaceAndText)
{
    Write("ReCnt=3\r\nRe0=" + kText.toLatin1() + "\r\nRe1=" + kGame.toLatin1() +
          "\r\nRe2=BKM;C1;zz\r\nRe3=" + kGame.toLatin1().replace("1;2;3", "1;4;3") + "\r\nRe7=stale\r\n");
    TResults r;
    r.Load(*Open());
    // ReCnt holds the last index, so ReCnt=3 reads Re0 to Re3; Re7 lies past it and is not read.
    ASSERT_EQ(r.ResultList.size(), 4u);
    EXPECT_EQ(r.ResultList[2]->LoadStatus, -1);
    EXPECT_EQ(r.highestID, 3);
    EXPECT_EQ(r.GetResultList(TResultItem(), false, false).size(), 0);  // no "STD" results
    TResultItem any;
    any.DataFormat.clear();
    // The unreadable entry matches no condition, so three of the four are listed.
    EXPECT_EQ(r.GetResultList(any, false, false).size(), 3);

    r.AddResult(Result("TEXT", "CT", 9, 9));
    // A new entry takes highestID + 1.
    EXPECT_EQ(r.ResultList.back()->UniqueID, 4);
    SaveAll(r);
    const QByteArray saved = ReadBytes(path);
    // The damaged text is written back under its own key, ReCnt rises to 4 for five entries, and
    // the stale Re7 is removed.
    EXPECT_TRUE(saved.contains("\r\nRe2=BKM;C1;zz\r\n"));
    EXPECT_TRUE(saved.contains("ReCnt=4\r\n"));
    EXPECT_FALSE(saved.contains("Re7="));

    TResults back;
    back.Load(*Open());
    ASSERT_EQ(back.ResultList.size(), 5u);
    EXPECT_EQ(back.ResultList[3]->Lesson, 1);
    EXPECT_EQ(back.ResultList[3]->Exercise, 4);
    EXPECT_EQ(back.ResultList[4]->Lesson, 9);
}

TEST_F(ResultsStore, DamagedCountReadsOnlyTheEntriesPresent)
{
    Write("ReCnt=2147483647\r\nRe0=" + kText.toLatin1() + "\r\nRe5=" + kGame.toLatin1() + "\r\n");
    TResults r;
    r.Load(*Open());
    ASSERT_EQ(r.ResultList.size(), 2u);
    // highestID follows the highest key present, Re5, not the damaged count.
    EXPECT_EQ(r.highestID, 5);
    // A new entry never takes the number of one that is there.
    r.AddResult(Result("TIME", "0", 7, 7));
    // The new number follows highestID, so it cannot collide with Re5.
    EXPECT_EQ(r.ResultList.back()->UniqueID, 6);

    Write("ReCnt=0\r\nRe0=" + kText.toLatin1() + "\r\nRe1=" + kGame.toLatin1() + "\r\n");
    // With ReCnt=0 only Re0 is read.
    r.Load(*Open());
    EXPECT_EQ(r.ResultList.size(), 1u);  // Re1 lies beyond the count
}

TEST_F(ResultsStore, ExamTextFollowsItsEntryWhenRenumbered)
{
    // Builds a TEST entry with the given unique number and a typing time of 60.
    auto test = [](int exercise, int id) {
        TResultItem t = Result("TEST", "0", 1, exercise);
        t.UniqueID = id;
        t.TypingTime = 60;
        return t;
    };
    TResults r;
    r.Load(*Open());
    const QString tt0 = dir.filePath(QStringLiteral("KVEditor.TT0"));
    const QString tt1 = dir.filePath(QStringLiteral("KVEditor.TT1"));
    const QString tt5 = dir.filePath(QStringLiteral("KVEditor.TT5"));
    WriteBytes(tt0, "A");
    // Each exam's text file is written under its number before its entry is added: TT0 for number
    // 0, TT1 for number 1.
    r.AddResult(test(1, 0));
    WriteBytes(tt1, "B");
    r.AddResult(test(2, 1));
    SaveAll(r);

    // A new run of the first exam (its text written under its own number) replaces it.
    WriteBytes(tt5, "A2");
    TResultItem again = test(1, 5);
    again.Event = 2;
    // The new run replaces the entry with number 0, and its text in TT5 is moved over TT0.
    r.AddResult(again);
    EXPECT_FALSE(QFile::exists(tt5));
    EXPECT_EQ(ReadBytes(tt0), QByteArray("A2"));
    SaveAll(r);

    TResults back;
    back.Load(*Open());
    ASSERT_EQ(back.ResultList.size(), 2u);
    // The replacing entry now stands at the end of the list.
    EXPECT_EQ(back.ResultList[1]->Exercise, 1);
    EXPECT_EQ(ReadBytes(back.TypedTextFile(back.ResultList[1]->UniqueID)), QByteArray("A2"));
    EXPECT_EQ(ReadBytes(back.TypedTextFile(back.ResultList[0]->UniqueID)), QByteArray("B"));
    EXPECT_EQ(back.GetLastTestResult(), back.ResultList[0].get());  // equal dates: the later-listed first
}

}  // namespace
