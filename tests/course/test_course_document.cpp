// The editing document as a whole: edits of every kind, mixed at random on the bundled
// courses, undo to the bytes the course was read with and to its clean state, and redo to the
// bytes they had made; field edits merge while typing and tell their listeners; reading a
// drill's written line changes nothing.
#include "CourseDocument.h"
#include "CourseEdit.h"
#include "CourseTestSupport.h"
#include "DrillEdit.h"
#include "EventLdr.h"

#include <random>

using namespace kv;
using kvtest::CourseTest;

namespace {

// A save's bytes and the document's texts: everything a save of the document would write.
QByteArray Written(kvtest::CourseTest &, const QByteArray &course, const CourseDocument &doc)
{
    // Drops the created line, then appends each of the two drill texts under its bracketed name,
    // empty where the document holds none. A drill-text edit therefore changes the result too.
    QByteArray all = kvtest::DropCreatedLine(course);
    for (const QString &file : {QStringLiteral("a.txt"), QStringLiteral("b.txt")})
        all += "\n[" + file.toUtf8() + "]" + doc.DrillText(file).value_or(DocText{}).text.toUtf8();
    return all;
}

} // namespace

// For each of three bundled courses and two seeds: make 40 random edits of 13 kinds, undo
// everything back to the bytes as read and the clean state, then redo everything back to the
// edited bytes.
TEST_F(CourseTest, RandomEditsOfEveryKindUndoAndRedoToTheSameBytes)
{
    for (const char *name : {"lessons/en_qwerty.cnt", "lessons/de_qwertz.cnt", "lessons/numpad.cnt"}) {
        for (unsigned seed : {3u, 11u}) {
            SCOPED_TRACE(std::string(name) + " seed " + std::to_string(seed));
            auto c = LoadFile(kvtest::DataPath(QString::fromLatin1(name)));
            ASSERT_TRUE(c);
            CourseDocument doc(*c);
            const QByteArray original = Written(*this, Save(*c, QStringLiteral("orig.cnt")), doc);
            std::mt19937 rng(seed);
            // pick(n) draws from 0 to n − 1 and gives 0 when n is 0 or less. A lesson with no
            // exercises still yields exercise 0; edits at such paths may fail, and their results
            // are ignored.
            auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng)); };
            const QString typed[] = {QStringLiteral("x"), QStringLiteral("Lesson \u00e4"), QString()};
            for (int step = 0; step < 40; ++step) {
                const int l = pick(int(c->Chapters.size()));
                TChapter &ch = *c->Chapters[size_t(l)];
                const int x = pick(ch.ExerciseItems());
                // NumberOfEvents counts exercises from 1, while paths count from 0.
                const int d = pick(ch.NumberOfEvents(x + 1));
                // Adding the step number makes each text differ from the one before it, even when
                // the empty entry is picked.
                const QString text = typed[pick(3)] + QString::number(step);
                switch (pick(13)) {
                case 0: doc.NewExercise({l, x}, pick(2) == 0); break;
                case 1: doc.NewDrill({l, x, d}, pick(2) == 0); break;
                case 2: doc.Delete({l, x, d}); break;
                case 3: doc.Move({l, x}, pick(2) ? 1 : -1); break;
                case 4: doc.SetField(DocField::CourseName, {}, text); break;
                case 5: doc.SetField(DocField::CourseWordLoop, {}, pick(9)); break;
                case 6: doc.SetField(DocField::LessonTitle, {l}, text); break;
                case 7: doc.SetField(DocField::ExerciseNotes, {l, x}, text, pick(2) == 0); break;
                case 8: doc.SetLessonMinutes({l}, 20 + pick(40)); break;
                case 9: doc.SetExerciseMinutes({l, x}, 1 + pick(20), pick(2) == 0); break;
                case 10: doc.AddKeys({l, x}, QStringLiteral("new keys"), QStringLiteral("q") + QString::number(step)); break;
                case 11: doc.SetDrillField({l, x, d}, 11, QString::number(50 + pick(50))); break;
                case 12:
                    doc.SetDrillText(pick(2) ? QStringLiteral("a.txt") : QStringLiteral("b.txt"), QString(),
                                     DocText{text, false, false}, pick(2) == 0);
                    break;
                }
            }
            const QByteArray edited = Written(*this, Save(*c, QStringLiteral("edited.cnt")), doc);
            // Forty edits leave the document changed.
            EXPECT_TRUE(doc.IsChanged());
            while (doc.UndoStack().canUndo())
                doc.UndoStack().undo();
            EXPECT_EQ(Written(*this, Save(*c, QStringLiteral("undone.cnt")), doc), original);
            EXPECT_FALSE(doc.IsChanged());
            // Undoing back to the start clears the course's own change flag as well.
            EXPECT_FALSE(c->EditorChanges);
            while (doc.UndoStack().canRedo())
                doc.UndoStack().redo();
            const QByteArray redone = Written(*this, Save(*c, QStringLiteral("redone.cnt")), doc);
            // Compared line by line so a failure names the first line that differs. The line
            // counts are compared afterwards.
            const QList<QByteArray> a = edited.split('\n'), b = redone.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                ASSERT_EQ(b[i], a[i]) << "line " << i;
            EXPECT_EQ(b.size(), a.size());
        }
    }
}

// Three titles typed into one lesson merge into one undo step, and each edit signals lessonChanged
// with path {0}. changedChanged fires only on the turn from clean to changed.
TEST_F(CourseTest, TypingInOneFieldIsOneStepThatTellsItsListeners)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c);
    CourseDocument doc(*c);
    int lessonSignals = 0, changedSignals = 0;
    QObject::connect(&doc, &CourseDocument::lessonChanged, [&](const CoursePath &p) {
        EXPECT_EQ(p, CoursePath{0});
        ++lessonSignals;
    });
    QObject::connect(&doc, &CourseDocument::changedChanged, [&] { ++changedSignals; });
    const QString title = c->Chapters[0]->Title;
    for (const QString &t : {title + QStringLiteral("a"), title + QStringLiteral("ab"), title + QStringLiteral("abc")})
        EXPECT_TRUE(doc.SetField(DocField::LessonTitle, {0}, t));
    // Setting the value the field already has is no edit.
    EXPECT_FALSE(doc.SetField(DocField::LessonTitle, {0}, title + QStringLiteral("abc")));
    // Lesson 99 does not exist, so nothing is set.
    EXPECT_FALSE(doc.SetField(DocField::LessonTitle, {99}, title));
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_EQ(lessonSignals, 3);
    ASSERT_EQ(changedSignals, 1);
    // Another field is another step; typing back to the start leaves no step at all.
    const QString name = c->Name;
    EXPECT_TRUE(doc.SetField(DocField::CourseName, {}, QStringLiteral("Other")));
    EXPECT_EQ(doc.UndoStack().count(), 2);
    // Typing the name back to its starting value removes its own step, leaving only the title
    // step.
    EXPECT_TRUE(doc.SetField(DocField::CourseName, {}, name));
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_EQ(c->Name, name);

    // Undoing the title step returns to the clean state, which fires changedChanged a second time.
    doc.UndoStack().undo();
    EXPECT_EQ(c->Chapters[0]->Title, title);
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(changedSignals, 2);

    // A save is the new clean state; an autosaved course is changed without a step.
    doc.UndoStack().redo();
    // After SetSaved the redone state is the clean one, so undoing from it moves away from the
    // saved file.
    doc.SetSaved();
    EXPECT_FALSE(doc.IsChanged());
    doc.UndoStack().undo();
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_TRUE(c->EditorChanges);
    doc.UndoStack().redo();
    // SetUnsaved marks the document changed without adding a step.
    doc.SetUnsaved();
    EXPECT_TRUE(doc.IsChanged());
}

TEST_F(CourseTest, DrillTextsAreEditsUntilWritten)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c);
    CourseDocument doc(*c);
    const QString file = QStringLiteral("t.txt");
    // A text equal to "abc" is no edit. The next two edits merge into one step.
    EXPECT_FALSE(doc.SetDrillText(file, QStringLiteral("abc"), DocText{QStringLiteral("abc")}));
    EXPECT_TRUE(doc.SetDrillText(file, QStringLiteral("abc"), DocText{QStringLiteral("abcd")}));
    EXPECT_TRUE(doc.SetDrillText(file, QStringLiteral("abc"), DocText{QStringLiteral("abcde")}));
    EXPECT_EQ(doc.UndoStack().count(), 1);
    // The file is listed as unwritten until TextWritten reports its current text.
    EXPECT_EQ(doc.UnwrittenTexts(), QStringList{file});
    EXPECT_TRUE(doc.IsChanged());

    // Reporting the current text as written and then calling SetSaved leave nothing unwritten.
    doc.TextWritten(file, QStringLiteral("abcde"));
    doc.SetSaved();
    EXPECT_TRUE(doc.UnwrittenTexts().isEmpty());
    // Undone past the save: the file's old text is to be written again.
    doc.UndoStack().undo();
    EXPECT_EQ(doc.DrillText(file)->text, QStringLiteral("abc"));
    EXPECT_EQ(doc.UnwrittenTexts(), QStringList{file});
    EXPECT_TRUE(doc.IsChanged());
    doc.UndoStack().redo();
    EXPECT_EQ(doc.DrillText(file)->text, QStringLiteral("abcde"));
    // Redo returns to the text that was saved, which is the clean state.
    EXPECT_FALSE(doc.IsChanged());
}

TEST_F(CourseTest, TheWrittenLineIsReadWithoutChangingTheDrill)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c);
    // A duration edit changes what the drills write in field 3 without touching their lines.
    CourseDocument doc(*c);
    ASSERT_TRUE(doc.SetExerciseMinutes({0, 0}, 9, false));
    int differ = 0;
    for (const auto &ch : c->Chapters)
        for (const auto &ex : ch->Exercises)
            for (const auto &d : ex->EventLoaders) {
                const QString asRead = d->EventString;
                // std::as_const calls the const WrittenLine, which must leave EventString as it
                // was read, as the next check confirms.
                const QString written = std::as_const(*d).WrittenLine();
                EXPECT_EQ(d->EventString, asRead);
                differ += written != asRead;
                // UpdateString gives the same line that WrittenLine showed.
                EXPECT_EQ(d->UpdateString(), written);
            }
    // At least one drill writes a line other than the one it was read with, carrying the new
    // duration.
    EXPECT_GT(differ, 0);
}
