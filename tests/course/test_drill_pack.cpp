// Drills packed after reading come back exactly as reading left them.
#include "CourseTestSupport.h"

#include <QDir>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// Everything a page, a run or a save can see of a drill.
QStringList Dump(const TEventLoader &e)
{
    return {e.EventString,
            e.RowList().join(u'|'),
            e.WrittenLine(),
            QString::number(e.VDuration),
            QString::number(e.VDurationRatio),
            e.EventType,
            QString::number(e.dynamicduration),
            e.DataFileName,
            QString::number(e.EventNumber),
            e.eventKeyboard,
            e.ResultIDFormat,
            e.ResultTestName,
            QString::number(e.ResultTestName.isNull()),
            QString::number(e.nonactive),
            QString::number(e.KeyLevel),
            QString::number(e.LessonNumber()),
            QString::number(e.ExerciseNumber()),
            QString::number(e.ResultShowMode) + QString::number(e.SaveResults) + QString::number(e.ShowCancel) +
                QString::number(e.ShowMenu),
            e.CustomWordList + u'|' + e.CustomChars + u'|' + e.CourseID + u'|' + e.ResultIDName};
}

class DrillPack : public CourseTest {
protected:
    ~DrillPack() override { TContents::SetPackDrills(true); }

    std::unique_ptr<TContents> Read(const QString &path, bool pack)
    {
        TContents::SetPackDrills(pack);
        auto c = LoadFile(path);
        TContents::SetPackDrills(true);
        return c;
    }

    // Reads path both ways; every drill and exercise of the packed read, once unpacked, equals
    // the plain read's. Answers how many exercises were packed.
    int ExpectSameBothWays(const QString &path)
    {
        auto packed = Read(path, true), plain = Read(path, false);
        EXPECT_EQ(packed->Chapters.size(), plain->Chapters.size());
        int packedCount = 0;
        for (size_t l = 0; l < plain->Chapters.size(); ++l)
            for (size_t x = 0; x < plain->Chapters[l]->Exercises.size(); ++x) {
                TExercise &a = *packed->Chapters[l]->Exercises[x], &b = *plain->Chapters[l]->Exercises[x];
                EXPECT_FALSE(b.EventLoaders.IsPacked());
                packedCount += a.EventLoaders.IsPacked() ? 1 : 0;
                // Asked without unpacking.
                EXPECT_EQ(a.EventLoaders.size(), b.EventLoaders.size());
                EXPECT_EQ(a.EventLoaders.CountInactive(), b.EventLoaders.CountInactive());
                EXPECT_EQ(a.NumberOfEvents(), b.NumberOfEvents());
                for (size_t d = 0; d < b.EventLoaders.size(); ++d) {
                    EXPECT_EQ(Dump(*a.EventLoaders[d]), Dump(*b.EventLoaders[d])) << path.toStdString() << " "
                                                                                    << l + 1 << "." << x + 1 << "."
                                                                                    << d + 1;
                    EXPECT_EQ(a.EventLoaders[d]->Parent, &a);
                }
                EXPECT_FALSE(a.EventLoaders.IsPacked());
                EXPECT_EQ(a.WrittenDrillValues(), b.WrittenDrillValues());
            }
        // A save of either writes the same course.
        EXPECT_EQ(kvtest::DropCreatedLine(Save(*packed, u"a.cnt"_qs)), kvtest::DropCreatedLine(Save(*plain, u"b.cnt"_qs)));
        return packedCount;
    }
};

TEST_F(DrillPack, EveryBundledDrillUnpacksAsRead)
{
    const QDir lessons(QStringLiteral(KV_DATA_DIR "/lessons"));
    const QStringList courses = lessons.entryList({u"*.cnt"_qs}, QDir::Files);
    ASSERT_GE(courses.size(), 3);
    for (const QString &name : courses)
        EXPECT_GT(ExpectSameBothWays(lessons.filePath(name)), 0) << name.toStdString();
}

TEST_F(DrillPack, WideTextLayoutVariantsAndLateTypesUnpackAsRead)
{
    // Text beyond Latin-1, drills of another layout, a static course's minutes, a drill type
    // given after the drills (those keep the type read before it, so they stay objects) and an
    // exercise without drills.
    const QString body =
        u"begin chapter\n chapter name=1;A\n durationpercent=50\n"_qs +
        ExerciseText({u"EVENT=TEXT;2;zażółć gęślą jaźń"_qs, u"EVENT_QWERTZ=TEXT;1;über"_qs, u"EVENT_09=KEY2;1;фыва"_qs}) +
        u"begin exercise\n    EVENT=TEXT;1;a\n    type=Late\n    duration=1\nend exercise\n"_qs +
        u"begin exercise\n type=Empty\n duration=1\nend exercise\nend chapter\n"_qs;
    const auto utf8 = [](const QString &text) { return "\xEF\xBB\xBF" + text.toUtf8(); };
    EXPECT_EQ(ExpectSameBothWays(WriteCourseBytes(utf8(CourseText(body)))), 1);
    EXPECT_EQ(ExpectSameBothWays(WriteCourseBytes(utf8(CourseText(u"durationsystem=static\n"_qs + body)), u"s.cnt"_qs)), 1);
}

TEST_F(DrillPack, EditsAfterUnpackingStay)
{
    auto c = Read(WriteCourse(CourseText(u"begin chapter\n chapter name=1;A\n"_qs +
                                         ExerciseText({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;1;b"_qs}) +
                                         u"end chapter\n"_qs)),
                  true);
    TDrillList &drills = c->Chapters[0]->Exercises[0]->EventLoaders;
    ASSERT_TRUE(drills.IsPacked());
    TEventLoader *first = drills[0].get();
    first->ParseFromString(u"EVENT=TEXT;1;changed"_qs);
    // Unpacked once, the objects stay: pointers held by pages and edits keep working.
    EXPECT_EQ(drills[0].get(), first);
    EXPECT_EQ(drills[0]->EventString, u"EVENT=TEXT;1;changed"_qs);
}

}  // namespace
