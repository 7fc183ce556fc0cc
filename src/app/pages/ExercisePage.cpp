/*
 * Builds the exercise form and keeps it in step with a course document. show() follows the
 * document's undo stack and fills the boxes from the exercise at the path, and Refresh() refills
 * them from MakeExercisePage. The title and notes go back to the document through SetField on each
 * keystroke, while the minutes are checked and set only when the box is finished. The title and
 * notes writes set m_editing so that the document's index change does not refill the box being
 * typed in. The key list's buttons are left to the window.
 */
#include "ExercisePage.h"

#include "Chapter.h"
#include "DetailPages.h"
#include "Dialogs.h"
#include "Exercise.h"
#include "PageParts.h"
#include "Services.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::app {

using namespace pages;

ExercisePage::ExercisePage(QWidget *parent) : QScrollArea(parent)
{
    auto *v = PageColumn(10);

    ExerciseName = Named(new QLineEdit, "ExerciseName");
    ExerciseDuration = NumberBox("ExerciseDuration");
    ExerciseDurationLabel = MinutesLabel("ExerciseDurationLabel");
    ExerciseNotes = Named(new QLineEdit, "ExerciseNotes");
    ExerciseInfo1 = InfoLabel("ExerciseInfo1");
    ExcInfo2 = InfoLabel("ExcInfo2");
    QFormLayout *form =
        NameGroup(v, tr("Exercise"), tr("Exercise title:"), ExerciseName, ExerciseDuration, ExerciseDurationLabel);
    form->addRow(tr("Notes:"), ExerciseNotes);
    form->addRow(QString(), ExerciseInfo1);
    form->addRow(QString(), ExcInfo2);

    auto *keys = Group(tr("Keys introduced in this exercise"));
    auto *h = new QHBoxLayout(keys);
    ExcNewKeysList = KeyList("ExcNewKeysList");
    h->addWidget(ExcNewKeysList, 1);
    auto *buttons = new QVBoxLayout;
    AddNewkeys = Named(new QPushButton(tr("Add Keys")), "AddNewkeys");
    EditNewkeys = Named(new QPushButton(tr("Edit")), "EditNewkeys");
    RemoveNewkeys = Named(new QPushButton(tr("Remove")), "RemoveNewkeys");
    // Nothing on this page enables the buttons; the window reaches them through Keys().
    for (QPushButton *b : {AddNewkeys, EditNewkeys, RemoveNewkeys}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    h->addLayout(buttons);
    v->addWidget(keys);
    v->addStretch(1);
    ScrollColumn(this, v, "ExerciseDetails");

    connect(ExerciseName, &QLineEdit::textEdited, this,
            [this](const QString &t) { Edit(kv::DocField::ExerciseName, t); });
    connect(ExerciseNotes, &QLineEdit::textEdited, this,
            [this](const QString &t) { Edit(kv::DocField::ExerciseNotes, t); });
    // Minutes are taken once, on Enter or when the box is left: every key would share the
    // lesson out again (and complain) on the way to the number meant.
    connect(ExerciseDuration, &QLineEdit::editingFinished, this, &ExercisePage::DurationFinished);
}

void ExercisePage::show(kv::CourseDocument &doc, const kv::CoursePath &path, const QString &materialBase,
                        const QString &layoutNote)
{
    // A step of undo or redo refills the boxes but not the key list, whose rows carry the window's
    // marks. The refresh reads m_path when it runs, so setting the path after this still counts.
    FollowDocument(this, m_doc, doc, m_editing, [this] { Refresh(false); });
    m_path = path;
    m_materialBase = materialBase;
    m_layoutNote = layoutNote;
    // Refresh with keys: a newly shown exercise rebuilds its key list too.
    Refresh();
}

void ExercisePage::Refresh(bool keys)
{
    const TExercise *ex = m_doc ? m_doc->ExerciseAt(m_path) : nullptr;
    // When there is no document or no exercise at the path, the boxes keep what they showed.
    if (!ex)
        return;
    const ExercisePageData p = MakeExercisePage(*ex, m_materialBase);
    if (keys) {
        ExcNewKeysList->clear();
        ExcNewKeysList->addItems(p.newKeys);
    }
    ShowLine(ExerciseName, p.name);
    ExerciseDuration->setText(p.duration);
    ExerciseDuration->setEnabled(p.durationEnabled);
    ExerciseDurationLabel->setText(p.durationLabel);
    ShowLine(ExerciseNotes, p.notes);
    ExerciseInfo1->setText(p.info1);
    // Keys the layout cannot type would otherwise pass unnoticed under "all drills supported".
    ExcInfo2->setText(m_layoutNote.isEmpty() ? p.info2 : p.info2 + u'\n' + m_layoutNote);
}

void ExercisePage::Edit(kv::DocField field, const QString &text)
{
    if (!m_doc)
        return;
    // The document's index change from this write would refill the box under the cursor; m_editing
    // makes FollowDocument's hook skip it.
    m_editing = true;
    m_doc->SetField(field, m_path, text);
    m_editing = false;
}

void ExercisePage::DurationFinished()
{
    const TExercise *ex = m_doc ? m_doc->ExerciseAt(m_path) : nullptr;
    // editingFinished also comes when an untouched box is left. isModified is set only by the
    // user's typing, and setText clears it, so leaving an unchanged box or a second signal after
    // Enter does nothing.
    if (!ex || !ExerciseDuration->isModified())
        return;
    ExerciseDuration->setModified(false);
    const QString typed = ExerciseDuration->text().trimmed();
    bool ok = false;
    const int minutes = typed.toInt(&ok);
    // Puts the document's minutes back into the box: after a refusal the typed text goes, and
    // after a write the box shows what the document kept. It looks the exercise up again rather
    // than reuse ex.
    auto showModel = [this] {
        if (const TExercise *now = m_doc ? m_doc->ExerciseAt(m_path) : nullptr)
            ExerciseDuration->setText(MakeExercisePage(*now, m_materialBase).duration);
    };
    // The lesson check comes first: with fewer than two exercises, any number, valid or not, is
    // refused. An exercise with no Parent skips this check.
    if (ex->Parent && ex->Parent->ExerciseItems() < 2) {
        showModel();
        Dialogs().Message(tr("Exercise Duration"),
                          tr("Please add more exercises into this lesson before adjusting the exercise "
                             "durations.\nThe sum of exercise durations need to match the actual "
                             "duration of this lesson."),
                          DlgIcon::Error);
        return;
    }
    // Trimmed whole numbers only: " 12 " gives 12 and 0 is taken, while "", "1.5" or "-3" are
    // refused.
    if (!ok || minutes < 0) {
        showModel();
        Dialogs().Message(tr("Exercise Duration"), tr("'%1' is not a valid integer value").arg(typed), DlgIcon::Error);
        return;
    }
    m_doc->SetExerciseMinutes(m_path, minutes, false);
    showModel();
}

} // namespace kv::app
