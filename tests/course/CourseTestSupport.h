#pragma once
// A course test: an in-memory environment with a user profile and key data, a scripted
// dialogs double, and a temporary folder to read and write course files in.
#include "Contents.h"
#include "CourseEnv.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvtest {

class CourseTest : public ::testing::Test {
protected:
    CourseTest()
    {
        env.hasUser = true;
        env.hasKeyData = true;
        env.materialBase = QStringLiteral("qwerty");
        env.keyboardLanguageId = QStringLiteral("09");
        env.alternativeKeyboard = QStringLiteral("pri");
    }

    // Writes text (lines joined with CR LF, in the code page unless bytes are given) as name.
    QString WriteCourse(const QString &text, const QString &name = QStringLiteral("t.cnt"));
    QString WriteCourseBytes(const QByteArray &bytes, const QString &name = QStringLiteral("t.cnt"));
    std::unique_ptr<kv::TContents> Load(const QString &text, bool listOnly = false);
    std::unique_ptr<kv::TContents> LoadFile(const QString &path, bool listOnly = false);
    // Saves and answers the bytes written.
    QByteArray Save(kv::TContents &c, const QString &name = QStringLiteral("out.cnt"));
    // Saves and reads the result back.
    std::unique_ptr<kv::TContents> RoundTrip(kv::TContents &c);

    kv::TSimpleCourseEnvironment env;
    kv::ScopedCourseEnvironment scope{&env};
    ExpectDialogs dialogs;
    QTemporaryDir dir;
};

// The bytes of a saved course without its "Created by" line, which holds the time of saving.
QByteArray DropCreatedLine(const QByteArray &bytes);

// Lesson minutes, exercise minutes and drill seconds of b equal a's.
void ExpectSameDurations(const kv::TContents &a, const kv::TContents &b);

// Saves c as first.cnt in folder, reads that and saves it as second.cnt. Both files must be
// the same but for the "Created by" line, and what was read back must last as long as c.
struct SavedTwice {
    QString firstPath;
    QByteArray first, second;
};
SavedTwice SaveTwice(kv::TContents &c, const QString &folder);

// A course with a header and the given body lines.
QString CourseText(const QString &body);
// One lesson of 35 minutes around the given exercise blocks.
QString LessonText(const QString &inner, const QString &extra = QString());
// One exercise block with its drill lines.
QString ExerciseText(const QStringList &drills, int ratio = 1, const QString &title = QStringLiteral("Ex"));

}  // namespace kvtest
