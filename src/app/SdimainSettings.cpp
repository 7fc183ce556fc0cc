// The settings boxes of the course, lesson and exercise pages: each user change goes into the
// model and marks the course changed. Filling a page never emits these signals (textEdited,
// activated and clicked answer the user only).
#include "Sdimain.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "Dialogs.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StartUp.h"
#include "TreeBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace kv::app {

namespace {

int NumberOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void TAppForm::BuildSettingsHandlers()
{
    auto course = [this](const std::function<void(kv::TContents &)> &set, bool withStatus = true) {
        if (!CurrentContents || CurrentLevel != LevelCourse)
            return;
        set(*CurrentContents);
        TreeBuilder::FormatCourseNode(CourseTree->currentItem());
        MarkCourseChanged(CurrentContents, withStatus);
    };
    connect(CourseShortName, &QLineEdit::textEdited, this,
            [course](const QString &t) { course([&](kv::TContents &c) { c.Name = t; }); });
    connect(CourseDescription, &QLineEdit::textEdited, this,
            [course](const QString &t) { course([&](kv::TContents &c) { c.Description = t; }); });
    for (QLineEdit *box : {ContentsNewKeysLoop, ContentsWordDrillLoop, ContentsWordDrillMax})
        connect(box, &QLineEdit::textEdited, this, [this, course] {
            course([this](kv::TContents &c) {
                c.newkeysloops = NumberOrZero(ContentsNewKeysLoop->text());
                c.wordloop = NumberOrZero(ContentsWordDrillLoop->text());
                c.wordmaxloop = NumberOrZero(ContentsWordDrillMax->text());
            });
        });
    connect(AlternateKeyboards, &QCheckBox::clicked, this,
            [course](bool on) { course([on](kv::TContents &c) { c.alternateKeyboards = on; }, false); });
    connect(ContentsLanguageCombo, &QComboBox::activated, this, [this, course](int i) {
        course([&](kv::TContents &c) {
            const QStringList &codes = m_session->LanguageCodes;
            c.lang = i >= 0 && i < codes.size() ? codes[i].toLower() : ContentsLanguageCombo->itemText(i).toLower();
        }, false);
    });
    connect(CourseTime, &QComboBox::activated, this, [course](int i) {
        course([i](kv::TContents &c) {
            static const int minutes[] = {0, 25, 35, 45, 60};
            if (c.staticDurationsystem)
                c.staticDefaultduration = i;
            else if (i >= 0 && i < 5)
                c.DefaultDuration = minutes[i];
        }, false);
    });
    connect(ContentsKeyboardCombo, &QComboBox::activated, this, [this, course](int i) {
        course([&](kv::TContents &c) { c.vKeyboardLayout = KeyboardValueAt(i); }, false);
        const int n = ContentsKeyboardCombo->count();
        AlternateKeyboards->setEnabled(i > 0 && i < n - 2);
    });

    connect(LessonName, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!CurrentChapter || CurrentLevel != LevelLesson)
            return;
        CurrentChapter->Title = t;
        TreeBuilder::FormatLessonNode(CourseTree->currentItem());
        MarkCourseChanged(CurrentContents, true);
    });
    connect(LessonDuration, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!CurrentChapter || CurrentLevel != LevelLesson || t.trimmed().isEmpty())
            return;
        bool ok = false;
        const int minutes = t.trimmed().toInt(&ok);
        if (!ok) {
            // The old minutes stay.
            Dialogs().Message(T(1), QStringLiteral("'") + t + QStringLiteral("' is not a valid integer value"),
                              DlgIcon::Error);
            return;
        }
        // The exercises' minutes follow: reformat them too.
        if (kv::CourseDocument *doc = DocumentOf(CurrentContents)) {
            m_applyingEdit = true;  // the tree stays; its nodes are reformatted below
            doc->SetLessonMinutes({CurrentChapter->ChapterNumber - 1}, minutes);
            m_applyingEdit = false;
        }
        QTreeWidgetItem *node = CourseTree->currentItem();
        TreeBuilder::FormatLessonNode(node);
        for (int i = 0; node && i < node->childCount(); ++i)
            TreeBuilder::FormatExerciseNode(node->child(i));
        MarkCourseChanged(CurrentContents, true);
    });

    auto exercise = [this](const std::function<void(kv::TExercise &)> &set) {
        if (!CurrentExercise || CurrentLevel != LevelExercise)
            return;
        set(*CurrentExercise);
        QTreeWidgetItem *node = CourseTree->currentItem();
        // A duration moves the other exercises' minutes too.
        if (QTreeWidgetItem *lessonNode = node ? node->parent() : nullptr) {
            TreeBuilder::FormatLessonNode(lessonNode);
            for (int i = 0; i < lessonNode->childCount(); ++i)
                TreeBuilder::FormatExerciseNode(lessonNode->child(i));
        } else {
            TreeBuilder::FormatExerciseNode(node);
        }
        MarkCourseChanged(CurrentContents, true);
    };
    connect(ExerciseName, &QLineEdit::textEdited, this,
            [exercise](const QString &t) { exercise([&](kv::TExercise &e) { e.ExerciseType = t; }); });
    connect(ExerciseNotes, &QLineEdit::textEdited, this,
            [exercise](const QString &t) { exercise([&](kv::TExercise &e) { e.Notes = t; }); });
    connect(ExerciseDuration, &QLineEdit::textEdited, this, [this, exercise](const QString &t) {
        exercise([&](kv::TExercise &e) {
            if (kv::CourseDocument *doc = DocumentOf(CurrentContents)) {
                m_applyingEdit = true;
                doc->SetExerciseMinutes(doc->PathOf(&e), NumberOrZero(t));
                m_applyingEdit = false;
            }
        });
        if (CurrentChapter && CurrentChapter->ExerciseItems() < 2)
            Dialogs().Message(T(1),
                              QStringLiteral("Please add more exercises into this lesson before adjusting the exercise "
                                             "durations.\nThe sum of exercise durations need to match the actual "
                                             "duration of this lesson."),
                              DlgIcon::Error);
    });
}

QString TAppForm::KeyboardValueAt(int index) const
{
    const int n = ContentsKeyboardCombo->count();
    if (index <= 0)
        return QStringLiteral("all");
    if (index == n - 2)
        return QStringLiteral("numpad.kbd");
    if (index == n - 1)
        return QStringLiteral("policy");
    const QStringList &values = m_session->Settings->KeyboardLayoutValues;
    if (index - 1 >= values.size())
        return QStringLiteral("all");
    const QString &def = values[index - 1];
    return def.mid(def.indexOf(u'=') + 1).section(u';', 0, 0);
}

} // namespace kv::app
