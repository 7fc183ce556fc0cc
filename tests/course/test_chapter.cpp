// Lesson blocks: names, minutes, introduced keys, writing and the lesson lock.
#include "Chapter.h"
#include "Contents.h"
#include "CourseTestSupport.h"

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// Unlike LessonText, this adds no chapter name and no durationpercent. Each case supplies only the
// lines it needs.
QString Lesson(const QString &lines)
{
    return u"begin chapter\n"_qs + lines + u"end chapter\n"_qs;
}

}  // namespace

TEST_F(CourseTest, ChapterName)
{
    // The key is matched without regard to case. The title runs from after the number to the next
    // bare ";", and "%;" stands for a literal ";". A value with nothing after ";" gives a null
    // title, and a value without ";" is taken whole.
    const std::pair<QString, QString> cases[] = {
        {u" chapter name=1;Intro%; part 1"_qs, u"Intro; part 1"_qs},
        {u" Chapter Name=2;Title;rest"_qs, u"Title"_qs},
        {u" chapter name=1;"_qs, QString()},
        {u" chapter name=Intro"_qs, u"Intro"_qs},
    };
    for (const auto &[line, title] : cases) {
        auto c = Load(CourseText(Lesson(line + u'\n')));
        EXPECT_EQ(c->Chapters[0]->Title, title) << line.toStdString();
    }
}

TEST_F(CourseTest, RelativeMinutes)
{
    // 115% of 35 minutes is 40; the weights 1, 1 and 2 share them out.
    auto c = Load(CourseText(Lesson(u" durationpercent=115\n"_qs + ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1) +
                                    ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1) + ExerciseText({u"EVENT=TEXT;1;x"_qs}, 2)) +
                             Lesson(u" durationpercent=50\n"_qs + ExerciseText({u"EVENT=TEXT;1;x"_qs}))));
    const TChapter &a = *c->Chapters[0];
    EXPECT_EQ(a.VDuration, 40);
    EXPECT_EQ(a.Exercises[0]->VDuration, 10);
    EXPECT_EQ(a.Exercises[1]->VDuration, 10);
    EXPECT_EQ(a.Exercises[2]->VDuration, 20);
    // 50% of 35 minutes is 17.5, and the lesson gets 17. Saving writes 17 out of 35 as 49%, and
    // reading that back gives 17.15, which is 17 again.
    EXPECT_EQ(c->Chapters[1]->VDuration, 17);
    const QByteArray saved = Save(*c);
    EXPECT_TRUE(saved.contains(" durationpercent=49\r\n"));
    EXPECT_EQ(RoundTrip(*c)->Chapters[1]->VDuration, 17);

    // Halves go to the even neighbour: 5 minutes in four equal parts give 1.25 each, 10 in
    // four give 2.5 (2), and 14 in four give 3.5 (4).
    for (const auto &[percent, minutes] : {std::pair{15, 1}, {29, 2}, {40, 4}}) {
        QString ex;
        for (int i = 0; i < 4; ++i)
            ex += ExerciseText({u"EVENT=TEXT;1;x"_qs});
        auto d = Load(CourseText(Lesson(u" durationpercent="_qs + QString::number(percent) + u'\n' + ex)));
        EXPECT_EQ(d->Chapters[0]->Exercises[0]->VDuration, minutes) << percent;
    }
}

TEST_F(CourseTest, DurationPercentDoesNotOverflow)
{
    auto c = Load(CourseText(Lesson(u" durationpercent=100000000\n"_qs)));
    // 100000000% of 35 minutes is 35000000. The intermediate product of 3500000000 is above the
    // 32-bit int maximum, and the exact result shows it did not wrap.
    EXPECT_EQ(c->Chapters[0]->VDuration, 35000000);
}

TEST_F(CourseTest, PagesTakeTheDefaultTime)
{
    const QString lesson = Lesson(u" durationpercent=100\n"_qs + ExerciseText({u"EVENT=HTMLMESSAGE;1;p.htm;T"_qs}, 1) +
                                  ExerciseText({}, 1) + ExerciseText({u"EVENT=TEXT;1;x"_qs}, 2));
    // The default time of 8 minutes goes to the page-only exercises by their weight. Drill
    // exercises share the lesson's 35 minutes by weight out of the total of 4.
    auto c = Load(CourseText(u"default time=8\n"_qs + lesson));
    const TChapter &ch = *c->Chapters[0];
    EXPECT_EQ(ch.Exercises[0]->VDuration, 2);   // 8 x 1/4
    EXPECT_EQ(ch.Exercises[1]->VDuration, 2);   // no drills counts as pages only
    EXPECT_EQ(ch.Exercises[2]->VDuration, 18);  // 35 x 2/4 = 17.5
    // Saved twice, the shares stay.
    auto again = RoundTrip(*c);
    // Each exercise is compared by index against the course before the round trip.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again->Chapters[0]->Exercises[i]->VDuration, ch.Exercises[i]->VDuration) << i;

    // Without a default time the pages get no minutes rather than negative ones (-1 x 3/4).
    auto d = Load(CourseText(Lesson(u" durationpercent=100\n"_qs + ExerciseText({u"EVENT=HTMLMESSAGE;1;p.htm;T"_qs}, 3) +
                                    ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1))));
    EXPECT_EQ(d->Chapters[0]->Exercises[0]->VDuration, 0);
    // The page drill inside also gets 0 seconds.
    EXPECT_EQ(d->Chapters[0]->Exercises[0]->EventLoaders[0]->VDuration, 0);
}

TEST_F(CourseTest, ExamMinutesFromPolicy)
{
    // The policy key is prefixed with T, the course id taken from t.cnt. Any exercise with an exam
    // drill, EXAM or EXAM2, mixed with other drills or not, gets 25 minutes.
    env.policyIntegers = {{u"T.chapter_exam_duration"_qs, 25}};
    const QString path = WriteCourse(CourseText(Lesson(u" durationpercent=100\n"_qs + ExerciseText({}, 1) +
                                                       ExerciseText({u"EVENT=EXAM;1;FILE:e.txt"_qs}, 1) +
                                                       ExerciseText({u"EVENT=TEXT;1;x"_qs, u"EVENT=EXAM2;1;y"_qs}, 1) +
                                                       ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1))),
                                     u"t.cnt"_qs);
    auto c = LoadFile(path);
    const TChapter &ch = *c->Chapters[0];
    EXPECT_EQ(ch.Exercises[1]->VDuration, 25);
    EXPECT_EQ(ch.Exercises[2]->VDuration, 25);
    EXPECT_EQ(ch.Exercises[3]->VDuration, 6);  // 25 x 1/4, the lesson now lasting 25 minutes
    EXPECT_EQ(ch.VDuration, 25);
}

TEST_F(CourseTest, NewKeys)
{
    // The active material is qwertz, so the QWERTZ line counts, with its key matched without
    // regard to case, and the azerty line is skipped. The bare "new keys" line without "=" raises
    // the expected message and is not kept.
    env.materialBase = u"qwertz"_qs;
    dialogs.ExpectMessage(u"Contents/Chapter: missing new keys entry"_qs);
    auto c = Load(CourseText(Lesson(u" new keys=as\n New Keys_QWERTZ=ü\n new keys_azerty=é\n new keys\n"_qs +
                                    ExerciseText({u"EVENT=TEXT;1;x"_qs}) + u" new keys=SEMICOLON\n"_qs +
                                    ExerciseText({u"EVENT=TEXT;1;x"_qs}))));
    const TChapter &ch = *c->Chapters[0];
    // "SEMICOLON" is added to mynewkeys as ";".
    EXPECT_EQ(ch.mynewkeys, u"asü;"_qs);
    EXPECT_EQ(ch.KeyLevelDataList, (QStringList{u"new keys=as"_qs, u"New Keys_QWERTZ=ü"_qs,
                                                u"new keys_azerty=é"_qs, u"new keys=SEMICOLON"_qs}));
    // One key level is added per counted line, in order. The first exercise therefore sits at
    // level 2, and the SEMICOLON line lifts the second to 3, each list growing by one entry.
    EXPECT_EQ(env.keyLevels, (QStringList{u"as"_qs, u"ü"_qs, u"SEMICOLON"_qs}));
    EXPECT_EQ(ch.Exercises[0]->VKeyLevel, 2);
    EXPECT_EQ(ch.Exercises[0]->EventLoaders[0]->KeyLevel, 2);
    EXPECT_EQ(ch.Exercises[1]->VKeyLevel, 3);
    EXPECT_EQ(ch.Exercises[0]->KeyLevelList.size(), 3);
    EXPECT_EQ(ch.Exercises[1]->KeyLevelList.size(), 4);
}

TEST_F(CourseTest, NewKeysAfterTheLastExerciseSurviveASave)
{
    auto c = Load(CourseText(Lesson(u" new keys=a\n"_qs + ExerciseText({u"EVENT=TEXT;1;x"_qs}) +
                                    u" new keys=b%;c\n new keys=a\n"_qs) +
                             Lesson(ExerciseText({u"EVENT=TEXT;1;x"_qs})) + Lesson(u" new keys=d\n"_qs)));
    // The second lesson starts from every key level the first one added.
    EXPECT_EQ(c->Chapters[1]->Exercises[0]->VKeyLevel, 3);
    const QByteArray saved = Save(*c);
    // Key lines after the last exercise are written after a blank line, before "end chapter". A
    // lesson without exercises writes them after "extradesc=".
    EXPECT_TRUE(saved.contains(" end exercise\r\n\r\n new keys=b%;c\r\n new keys=a\r\nend chapter\r\n"));
    EXPECT_TRUE(saved.contains(" extradesc=\r\n new keys=d\r\nend chapter\r\n"));
    // Clearing the levels makes the round trip rebuild them from the saved file alone.
    env.keyLevels.clear();
    auto r = RoundTrip(*c);
    EXPECT_EQ(r->Chapters[1]->Exercises[0]->VKeyLevel, 3);
    // The "%;" escape is stored as ";".
    EXPECT_EQ(r->Chapters[0]->mynewkeys, u"ab;ca"_qs);
    EXPECT_EQ(r->Chapters[2]->KeyLevelDataList, QStringList{u"new keys=d"_qs});
}

TEST_F(CourseTest, StaticLessonMinutesComeFromTheDrills)
{
    env.materialBase = u"qwerty"_qs;
    // Under durationsystem=static, durationpercent is ignored and each drill's number is its
    // length in minutes, stored as seconds (3 becomes 180). The QWERTZ drill is inactive under
    // qwerty: it keeps its 240 seconds but adds nothing to the exercise. The page adds 2, so the
    // lesson, its practise time and the course total are all 5.
    auto c = Load(CourseText(u"durationsystem=static\n"_qs +
                             Lesson(u" durationpercent=10\n"_qs +
                                    ExerciseText({u"EVENT=TEXT;3;x"_qs, u"EVENT_QWERTZ=TEXT;4;x"_qs,
                                                  u"EVENT=TEXT;0;x"_qs}) +
                                    ExerciseText({u"EVENT=HTMLMESSAGE;2;p.htm"_qs}))));
    TChapter &ch = *c->Chapters[0];
    const TExercise &e = *ch.Exercises[0];
    EXPECT_EQ(e.VDuration, 3);  // the inactive drill does not count
    EXPECT_EQ(e.EventLoaders[0]->VDuration, 180);
    EXPECT_EQ(e.EventLoaders[1]->VDuration, 240);
    EXPECT_EQ(e.EventLoaders[2]->VDuration, 0);
    EXPECT_EQ(ch.VDuration, 5);
    EXPECT_EQ(ch.PractiseTime, 5);
    EXPECT_EQ(ch.Getpractisetime(), 5);
    EXPECT_EQ(c->TotalTime(), 5);
    const QByteArray saved = Save(*c);
    // All three drill lines are saved exactly as read, the inactive one and the zero one included.
    EXPECT_TRUE(saved.contains("    EVENT=TEXT;3;x\r\n    EVENT_QWERTZ=TEXT;4;x\r\n    EVENT=TEXT;0;x\r\n"));
}

TEST_F(CourseTest, LessonLocked)
{
    struct Case {
        const char *what;
        QString exercises;
        bool lockPolicy;
        bool bypass;
        std::vector<int> passed;
        bool locked;
    };
    const QString exam = ExerciseText({u"EVENT=EXAM;1;x"_qs});
    const QString text = ExerciseText({u"EVENT=TEXT;1;x"_qs});
    // Without the lock policy, a lesson is locked only when its last exercise is an exam that has
    // not been passed. With the policy, any exercise not passed locks it ("gap under the lock"),
    // unless the bypass is set. A lesson with no exercises is never locked.
    const Case cases[] = {
        {"no exercises", QString(), true, false, {}, false},
        {"exam not passed", text + exam, false, false, {1}, true},
        {"exam passed", text + exam, false, false, {2}, false},
        {"last not an exam", exam + text, false, false, {}, false},
        {"gap under the lock", exam + text, true, false, {2}, true},
        {"gap bypassed", exam + text, true, true, {2}, false},
        {"all passed under the lock", text + exam, true, false, {1, 2}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        env.policyIntegers = {{u"T.chapter_lock"_qs, k.lockPolicy ? 1 : 0}};
        env.bypassChapterLock = k.bypass;
        env.passedExercises.clear();
        for (int n : k.passed)
            env.passedExercises.emplace_back(u"t"_qs, 1, n);
        auto c = Load(CourseText(Lesson(k.exercises)));
        EXPECT_EQ(c->Chapters[0]->LessonLocked(), k.locked);
    }
    // A listing course's bookmark saves no results: never locked.
    env.passedExercises.clear();
    auto listed = Load(CourseText(Lesson(exam)), true);
    EXPECT_FALSE(listed->Chapters[0]->LessonLocked());
}

TEST_F(CourseTest, ChapterMessages)
{
    // The messages must come in this order, the unfinished exercise first and then the unfinished
    // chapter.
    dialogs.ExpectMessage(u"Exercise object: eof in middle of exercise"_qs)
        .ExpectMessage(u"Chapter object: eof in middle of chapter"_qs);
    auto c = Load(CourseText(u"begin chapter\n chapter name=1;X\n begin exercise\n    EVENT=TEXT;1;x"_qs));
    ASSERT_EQ(c->Chapters.size(), 1u);
    // The cut-off exercise and lesson are still kept, with their one drill.
    EXPECT_EQ(c->Chapters[0]->Exercises[0]->NumberOfEvents(), 1);
    EXPECT_EQ(c->Chapters[0]->NumberOfEvents(1), 1);
    // Exercises are counted from 1, so both 0 and one past the last give -1202.
    EXPECT_EQ(c->Chapters[0]->NumberOfEvents(0), -1202);
    EXPECT_EQ(c->Chapters[0]->NumberOfEvents(2), -1202);
}

TEST_F(CourseTest, ManyExercisesAreKeptWithOneWarning)
{
    // One warning is expected for the whole lesson, not one per exercise over the limit.
    dialogs.ExpectMessage(u"Chapter object: overflow max 200 Exercises"_qs);
    QString ex;
    for (int i = 0; i < 205; ++i)
        ex += ExerciseText({u"EVENT=TEXT;1;x"_qs});
    auto c = Load(CourseText(Lesson(ex)));
    // All 205 exercises are kept despite the warning, and they are numbered from 1 up to 205.
    EXPECT_EQ(c->Chapters[0]->ExerciseItems(), 205);
    EXPECT_EQ(c->Chapters[0]->Exercises[204]->ExerciseNumber, 205);
}
