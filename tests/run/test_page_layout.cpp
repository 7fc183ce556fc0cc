// Every page of the bundled German lessons, in German, as a learner meets them from the lesson
// menu to the lesson-done page (drills with their finish messages and result pages between):
// each keeps its controls to one half of the book, apart, and big enough for their texts.
// CTest runs this at scale 1 and again at scale 2.
#include "RunReplay.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A copy of the bundled installation whose learner reads German.
void MakeGermanHome(const QString &home)
{
    QDirIterator it(QStringLiteral(KV_DATA_DIR), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = home + path.mid(int(qstrlen(KV_DATA_DIR)));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()) && QFile::copy(path, target)) << target.toStdString();
    }
    QByteArray langs = kvtest::ReadBytes(home + "/KVLangs.ini");
    langs.replace("language=ENG", "language=GER");
    kvtest::WriteBytes(home + "/KVLangs.ini", langs);
}

// The faults "layout" found, one line each.
QStringList LayoutFaults(const QString &out)
{
    QStringList faults;
    for (const QString &line : out.split(u'\n'))
        if (line.contains(QLatin1String("\"line 1: ")))
            faults << line.trimmed();
    return faults;
}

TEST(PageLayout, GermanLessonsKeepToTheirHalves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path() + "/home";
    MakeGermanHome(home);
    // The check runs on every turn once "layout" has turned it on; "auto" answers each page up
    // to the lesson-done page. Lesson 1 begins with the key introductions, lesson 3 has
    // word, sentence and text drills and games (whose field may span the fold), lesson 6 a message page.
    const struct {
        const char *lesson;
        int pages;
        const char *special;
    } lessons[] = {{"1", 26, "TBubbles"}, {"3", 25, "TTextEvent2"}, {"6", 21, "TMessageEvent"}};
    for (const auto &[lesson, pages, special] : lessons) {
        SCOPED_TRACE(lesson);
        QByteArray script = "layout\n";
        for (int i = 0; i < pages; ++i)
            script += "auto\n";
        kvtest::WriteBytes(dir.path() + "/keys.txt", script + "close\n");
        QString out, err;
        QTextStream o(&out), e(&err);
        RunReplayCommand({home + "/lessons/de_qwertz.cnt", lesson, "--home", home, "--keys", dir.path() + "/keys.txt"}, o, e);
        o.flush();
        const QStringList faults = LayoutFaults(out);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // The run met the pages it is meant to check.
        for (const char *view : {"TChpContentsView", "TCustomTypingEvent2", "TInterimResultView", "TLessonDone", special})
            EXPECT_TRUE(out.contains(QLatin1String(view))) << view;
    }
}

// The typing-test chooser, in German, before and after a test, and the result it shows.
TEST(PageLayout, GermanTypingTestPagesKeepToTheirHalves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path() + "/home";
    MakeGermanHome(home);
    const QString keys = dir.path() + "/keys.txt";
    const auto run = [&](const QByteArray &script) {
        kvtest::WriteBytes(keys, script);
        QString out, err;
        QTextStream o(&out), e(&err);
        RunReplayCommand({home + "/lessons/en_qwerty.cnt", "16.3.2", "--home", home, "--keys", keys, "--save"}, o, e);
        o.flush();
        return out;
    };
    QString out = run("layout\ngap 250\nexpect ChooseText\nselect TimeCombo 1 Min.\nclick OKBtn\nexpect EXAM\nauto\nauto\n");
    EXPECT_TRUE(LayoutFaults(out).isEmpty()) << LayoutFaults(out).join(u'\n').toStdString();
    out = run("layout\ngap 250\nexpect ChooseText\nclick ResultBtn\nexpect ExercInfoView\nclick NextEventBtn\n"
              "expect ChooseText\nclose\n");
    EXPECT_TRUE(LayoutFaults(out).isEmpty()) << LayoutFaults(out).join(u'\n').toStdString();
    EXPECT_FALSE(out.contains("\"line ")) << out.toStdString();
}

}  // namespace
