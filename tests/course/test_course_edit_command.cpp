// The edits kvtool applies: words in, the same document edits out.
#include "CourseDocument.h"
#include "CourseEditCommand.h"
#include "CourseTestSupport.h"

using namespace kv;
using kvtest::CourseTest;

// Each case loads a fresh copy of the 16-lesson en_qwerty course and applies its word list. Status
// 0 means every edit was made. Status 1 means the words were well formed, but the target lies past
// the end or cannot move that way. Status 2 means malformed words.
TEST_F(CourseTest, CourseEditWords)
{
    struct Case {
        QStringList ops;
        int status;
        int lessons;  // of en_qwerty's 16 after the edits
    };
    // insert-lesson 17 appends after lesson 16, giving 17 lessons, but 18 is past that point. A
    // path like 1.1.1 deletes something inside lesson 1, so only the whole-lesson delete of 16
    // lowers the count.
    const Case cases[] = {
        {{u"insert-lesson"_qs, u"17"_qs}, 0, 17},
        {{u"insert-lesson"_qs, u"18"_qs}, 1, 16},
        {{u"insert-lesson"_qs, u"0"_qs}, 2, 16},
        {{u"delete"_qs, u"16"_qs, u"delete"_qs, u"1.1.1"_qs}, 0, 15},
        {{u"delete"_qs, u"1.99"_qs}, 1, 16},
        {{u"move"_qs, u"1.1"_qs, u"up"_qs}, 1, 16},
        {{u"move"_qs, u"1.1"_qs, u"sideways"_qs}, 2, 16},
        {{u"move"_qs, u"2"_qs, u"up"_qs, u"move"_qs, u"15"_qs, u"down"_qs}, 0, 16},
        {{u"move"_qs, u"16"_qs, u"down"_qs}, 1, 16},
        {{u"insert-exercise"_qs, u"1.1"_qs, u"insert-drill"_qs, u"1.1.2"_qs}, 0, 16},
        {{u"add-keys"_qs, u"1.2"_qs, u"new keys"_qs, u"fj"_qs}, 1, 16},  // 1.2 has it
        {{u"remove-keys"_qs, u"1.1"_qs, u"2"_qs}, 1, 16},
        // Numbers outside their range are usage errors, never arithmetic on them.
        {{u"remove-keys"_qs, u"1.1"_qs, u"-2147483648"_qs}, 2, 16},
        {{u"remove-keys"_qs, u"1.1"_qs, u"0"_qs}, 2, 16},
        {{u"remove-keys"_qs, u"1.1"_qs, u"2147483648"_qs}, 2, 16},
        {{u"delete"_qs, u"-2147483648.1"_qs}, 2, 16},
        {{u"insert-drill"_qs, u"1.1.2147483647"_qs}, 1, 16},
        {{u"frobnicate"_qs}, 2, 16},
    };
    // The course is reloaded for every case, so no case's edits carry into the next.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ops.join(u' ').toStdString());
        auto c = LoadFile(kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs));
        // Edits go through doc but land in the course it wraps, which is why the lesson count is
        // read from c.
        CourseDocument doc(*c);
        QString errText;
        QTextStream err(&errText);
        EXPECT_EQ(ApplyCourseEdits(doc, k.ops, err), k.status);
        EXPECT_EQ(int(c->Chapters.size()), k.lessons);
        // Success must write nothing to err, and every failure must explain itself there.
        EXPECT_EQ(errText.isEmpty(), k.status == 0) << errText.toStdString();
    }
}

// Paths in later edits use the numbering left by earlier ones. After insert-lesson 2, the old
// lesson 2 is 3, so "move 3.1.1" and "delete 4.1.1" act on the old lessons 2 and 3.
TEST_F(CourseTest, CourseEditsReadBackAsMade)
{
    auto c = LoadFile(kvtest::DataPath(u"lessons/en_qwerty.cnt"_qs));
    CourseDocument doc(*c);
    QString errText;
    QTextStream err(&errText);
    const QStringList ops = {u"insert-lesson"_qs, u"2"_qs,       u"insert-exercise"_qs, u"2.1"_qs,  u"add-keys"_qs,
                             u"2.1"_qs,          u"new keys"_qs, u"gh"_qs,              u"move"_qs, u"3.1.1"_qs,
                             u"down"_qs,         u"delete"_qs,   u"4.1.1"_qs};
    ASSERT_EQ(ApplyCourseEdits(doc, ops, err), 0) << errText.toStdString();
    // Taken from the edited course before saving; index 2 is the old lesson 2.
    const int oldLevel = c->Chapters[2]->Exercises[0]->VKeyLevel;
    auto back = RoundTrip(*c);
    // 16 shipped lessons plus the inserted one.
    ASSERT_EQ(back->Chapters.size(), 17u);
    EXPECT_EQ(back->Chapters[1]->Title, u"My New Lesson"_qs);
    ASSERT_EQ(back->Chapters[1]->ExerciseItems(), 1);
    EXPECT_EQ(back->Chapters[1]->Exercises[0]->KeyLevelList, QStringList{u"new keys=gh"_qs});
    // The old lesson 2 studies one line more than it did.
    EXPECT_EQ(back->Chapters[2]->Exercises[0]->VKeyLevel, oldLevel);
    // With oldLevel L, the inserted lesson must read back with level L − 1.
    EXPECT_EQ(back->Chapters[1]->Exercises[0]->VKeyLevel + 1, oldLevel);
    // Every exercise read back must match its in-memory counterpart at the same lesson and
    // exercise index; failures print that index pair.
    for (size_t l = 0; l < back->Chapters.size(); ++l)
        for (size_t x = 0; x < back->Chapters[l]->Exercises.size(); ++x) {
            const TExercise &a = *back->Chapters[l]->Exercises[x], &b = *c->Chapters[l]->Exercises[x];
            EXPECT_EQ(a.VKeyLevel, b.VKeyLevel) << l << '.' << x;
            EXPECT_EQ(a.KeyLevelList, b.KeyLevelList) << l << '.' << x;
            EXPECT_EQ(a.NumberOfEvents(), b.NumberOfEvents()) << l << '.' << x;
        }
}
