// The settings boxes of the course, lesson and exercise pages: each user change is an edit of
// the course's document. Filling a page never emits these signals (textEdited, activated,
// clicked and a modified editingFinished answer the user only).
#include "Sdimain.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "Dialogs.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StartUp.h"
#include "DetailPages.h"
#include "TreeBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace kv::app {

namespace {

// Trims and parses; anything that is not an integer, empty text included, becomes 0. For example,
// " 12 " gives 12 and "12a" gives 0.
int NumberOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void TAppForm::BuildSettingsHandlers()
{
    using kv::DocField;
    // Each box is one field of the document; typing in it is one step.
    auto course = [this](DocField field, const QVariant &value, bool merge = true) {
        if (CurrentContents && CurrentLevel == LevelCourse)
            DocumentOf(CurrentContents)->SetField(field, {}, value, merge);
    };
    connect(CourseShortName, &QLineEdit::textEdited, this,
            [course](const QString &t) { course(DocField::CourseName, t); });
    connect(CourseDescription, &QLineEdit::textEdited, this,
            [course](const QString &t) { course(DocField::CourseDescription, t); });
    const std::pair<QLineEdit *, DocField> loops[] = {{ContentsNewKeysLoop, DocField::CourseNewKeysLoops},
                                                      {ContentsWordDrillLoop, DocField::CourseWordLoop},
                                                      {ContentsWordDrillMax, DocField::CourseWordMaxLoop}};
    for (const auto &[box, field] : loops)
        connect(box, &QLineEdit::textEdited, this,
                [course, field = field](const QString &t) { course(field, NumberOrZero(t)); });
    connect(AlternateKeyboards, &QCheckBox::clicked, this,
            [course](bool on) { course(DocField::CourseAlternateKeyboards, on, false); });
    // An index inside LanguageCodes stores that code in lower case; any other index stores the
    // combo's item text in lower case.
    connect(ContentsLanguageCombo, &QComboBox::activated, this, [this, course](int i) {
        const QStringList &codes = m_session->LanguageCodes;
        course(DocField::CourseLanguage,
               i >= 0 && i < codes.size() ? codes[i].toLower() : ContentsLanguageCombo->itemText(i).toLower(), false);
    });
    // With the static duration system, the index itself is stored. Otherwise the index picks the
    // minutes, so index 2 stores 35, and an index outside 0 to 4 stores nothing.
    connect(CourseTime, &QComboBox::activated, this, [this, course](int i) {
        static const int minutes[] = {0, 25, 35, 45, 60};
        if (!CurrentContents)
            return;
        if (CurrentContents->staticDurationsystem)
            course(DocField::CourseStaticDefaultDuration, i, false);
        else if (i >= 0 && i < 5)
            course(DocField::CourseDefaultDuration, minutes[i], false);
    });
    connect(ContentsKeyboardCombo, &QComboBox::activated, this, [this, course](int i) {
        course(DocField::CourseKeyboardLayout, KeyboardValueAt(i), false);
        const int n = ContentsKeyboardCombo->count();
        // Only real layouts allow alternative keyboards: the first entry and the last two turn the
        // box off. With 6 entries, indices 1 to 3 turn it on.
        AlternateKeyboards->setEnabled(i > 0 && i < n - 2);
    });

    connect(LessonName, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (CurrentChapter && CurrentLevel == LevelLesson)
            DocumentOf(CurrentContents)->SetField(DocField::LessonTitle, {CurrentChapter->ChapterNumber - 1}, t);
    });
    connect(LessonDuration, &QLineEdit::textEdited, this, [this](const QString &t) {
        // An empty box is ignored, so clearing it to type again leaves the minutes unchanged.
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
        DocumentOf(CurrentContents)->SetLessonMinutes({CurrentChapter->ChapterNumber - 1}, minutes);
    });

    auto exercise = [this](DocField field, const QString &t) {
        if (!CurrentExercise || CurrentLevel != LevelExercise)
            return;
        kv::CourseDocument *doc = DocumentOf(CurrentContents);
        doc->SetField(field, doc->PathOf(CurrentExercise), t);
    };
    connect(ExerciseName, &QLineEdit::textEdited, this,
            [exercise](const QString &t) { exercise(DocField::ExerciseName, t); });
    connect(ExerciseNotes, &QLineEdit::textEdited, this,
            [exercise](const QString &t) { exercise(DocField::ExerciseNotes, t); });
    // Minutes are taken once, on Enter or when the box is left: every key would share the
    // lesson out again (and complain) on the way to the number meant.
    connect(ExerciseDuration, &QLineEdit::editingFinished, this, [this] {
        // isModified skips an editingFinished that follows no typing. Clearing the flag first
        // keeps Enter followed by leaving the box from applying the value twice.
        if (!CurrentExercise || CurrentLevel != LevelExercise || !ExerciseDuration->isModified())
            return;
        ExerciseDuration->setModified(false);
        kv::TExercise *ex = CurrentExercise;
        const QString typed = ExerciseDuration->text().trimmed();
        bool ok = false;
        const int minutes = typed.toInt(&ok);
        // Shows the minutes the model holds now, but only while the same exercise is still
        // current.
        auto showModel = [this, ex] {
            if (CurrentExercise == ex)
                ExerciseDuration->setText(MakeExercisePage(*ex, MaterialBase()).duration);
        };
        // With fewer than two exercises in the lesson, the typed value is refused and the model's
        // minutes are shown again.
        if (ex->Parent && ex->Parent->ExerciseItems() < 2) {
            showModel();
            Dialogs().Message(T(1),
                              QStringLiteral("Please add more exercises into this lesson before adjusting the exercise "
                                             "durations.\nThe sum of exercise durations need to match the actual "
                                             "duration of this lesson."),
                              DlgIcon::Error);
            return;
        }
        // Negative values are refused; zero is accepted.
        if (!ok || minutes < 0) {
            showModel();
            Dialogs().Message(T(1), QStringLiteral("'") + typed + QStringLiteral("' is not a valid integer value"),
                              DlgIcon::Error);
            return;
        }
        kv::CourseDocument *doc = DocumentOf(CurrentContents);
        doc->SetExerciseMinutes(doc->PathOf(ex), minutes, false);
        // The box then shows the model's minutes, which can differ from what was typed.
        showModel();
    });
}

// Index 0 or below gives "all", the second-to-last gives "numpad.kbd" and the last gives "policy";
// the rest are layouts taken from KeyboardLayoutValues. Of a value, the part after the first '='
// up to the first ';' is returned, so "x=abc.kbd;y" gives "abc.kbd". A layout index beyond the
// values list gives "all".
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
