// The keys an exercise introduces: the exercise page's list, the "Introduced Keys" dialog and
// the immediate save that makes every later exercise study the change.
#include "Sdimain.h"
#include "MainWindowText.h"

#include "Chapter.h"
#include "CourseDocument.h"
#include "DetailPages.h"
#include "Dialogs.h"
#include "NewKeysForm.h"
#include "Services.h"
#include "TreeBuilder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kv::app {

namespace {

// Item data of a row: the entry's index in the exercise's list, and whether it is inherited.
constexpr int RoleEntry = Qt::UserRole;
// Kept next to RoleEntry so one item can hold both values.
constexpr int RoleInherited = Qt::UserRole + 1;

// Returns the text before the first '='. An entry with no '=' is returned whole.
QString PrefixOf(const QString &entry)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq < 0 ? entry : entry.left(eq);
}

} // namespace

void TAppForm::BuildNewKeysActions()
{
    NewKeysForm1 = new TNewKeysForm1(this);
    connect(AddNewkeys, &QPushButton::clicked, this, &TAppForm::AddNewkeysClick);
    connect(EditNewkeys, &QPushButton::clicked, this, &TAppForm::EditNewkeysClick);
    connect(RemoveNewkeys, &QPushButton::clicked, this, &TAppForm::RemoveNewkeysClick);
    // The current row, by mouse or by keyboard.
    connect(ExcNewKeysList, &QListWidget::currentRowChanged, this, [this] { ExcNewKeysListClick(); });
}

void TAppForm::AttachKeyRows(kv::TExercise *ex)
{
    const QStringList &list = ex->KeyLevelList;
    // The exercise's own entries are the last IntroducedKeys().size() of the list, and everything
    // before them is inherited. Example: 5 entries with 2 introduced gives own = 3, so j 0 to 2
    // are inherited and j 3 and 4 are the exercise's own.
    const qsizetype own = list.size() - kv::IntroducedKeys(*ex).size();
    int row = 0;
    for (qsizetype j = 0; j < list.size() && row < ExcNewKeysList->count(); ++j) {
        // An entry for which NewKeyRows yields nothing is skipped without using a row. This way
        // each remaining entry is paired with the next list row in order.
        if (NewKeyRows({list[j]}, MaterialBase()).isEmpty())
            continue;
        QListWidgetItem *item = ExcNewKeysList->item(row++);
        item->setData(RoleEntry, int(j));
        item->setData(RoleInherited, j < own);
    }
    // Adding is allowed only when the exercise's grandparent read from its file with LoadStatus 0.
    // Edit and Remove wait for a row to be selected.
    const bool editable = ex->Parent && ex->Parent->Parent && ex->Parent->Parent->LoadStatus == 0;
    AddNewkeys->setEnabled(editable);
    EditNewkeys->setEnabled(false);
    RemoveNewkeys->setEnabled(false);
}

void TAppForm::ExcNewKeysListClick()
{
    const QListWidgetItem *item = ExcNewKeysList->currentItem();
    // A row can be edited or removed only if it is not inherited and the course is editable, which
    // shows as Add being enabled.
    const bool own = item && !item->data(RoleInherited).toBool() && AddNewkeys->isEnabled();
    EditNewkeys->setEnabled(own);
    RemoveNewkeys->setEnabled(own);
}

bool TAppForm::KeysTarget(kv::CourseDocument **doc, std::vector<int> *path)
{
    if (!CurrentExercise || !CurrentContents || !StructureAllowed(CurrentContents, false))
        return false;
    *doc = DocumentOf(CurrentContents);
    *path = (*doc)->PathOf(CurrentExercise);
    // An empty path means the document did not find the exercise, so the edit is refused.
    return !path->empty();
}

int TAppForm::SelectedOwnEntry(QString *entry)
{
    const QListWidgetItem *item = ExcNewKeysList->currentItem();
    if (!item || !CurrentExercise || item->data(RoleInherited).toBool() || !item->data(RoleEntry).isValid())
        return -1;
    const int j = item->data(RoleEntry).toInt();
    const QStringList &list = CurrentExercise->KeyLevelList;
    if (j < 0 || j >= list.size())
        return -1;
    *entry = list[j];
    // Returns the position among the exercise's own entries. Example: 5 entries with 2 introduced
    // and j = 4 gives 4 - 3 = 1. It returns -1 when there is no row, the row is inherited, it has
    // no index, or the index is out of range.
    return j - int(list.size() - kv::IntroducedKeys(*CurrentExercise).size());
}

void TAppForm::AddNewkeysClick()
{
    if (RefusedWhilePreview())
        return;
    kv::CourseDocument *doc = nullptr;
    std::vector<int> path;
    if (!KeysTarget(&doc, &path))
        return;
    NewKeysForm1->Edit1->clear();
    // Cancelling, or leaving the text blank, changes nothing.
    if (NewKeysForm1->Run() != QDialog::Accepted || NewKeysForm1->Edit1->text().trimmed().isEmpty())
        return;
    const kv::KeysResult r = doc->AddKeys(path, NewKeysForm1->prefix, NewKeysForm1->Edit1->text());
    FinishKeysEdit(r, path);
}

void TAppForm::EditNewkeysClick()
{
    if (RefusedWhilePreview())
        return;
    kv::CourseDocument *doc = nullptr;
    std::vector<int> path;
    QString entry;
    const int n = SelectedOwnEntry(&entry);
    if (n < 0 || !KeysTarget(&doc, &path))
        return;
    // The entry's own layout, also one the list does not offer.
    NewKeysForm1->ShowPrefix(PrefixOf(entry));
    // The text after the first '='. Without one, indexOf gives -1 and mid(0) shows the whole
    // entry.
    NewKeysForm1->Edit1->setText(entry.mid(entry.indexOf(u'=') + 1));
    if (NewKeysForm1->Run() != QDialog::Accepted || NewKeysForm1->Edit1->text().trimmed().isEmpty())
        return;
    const kv::KeysResult r = doc->ReplaceKeys(path, n, NewKeysForm1->prefix, NewKeysForm1->Edit1->text());
    FinishKeysEdit(r, path);
}

void TAppForm::RemoveNewkeysClick()
{
    if (RefusedWhilePreview())
        return;
    const QListWidgetItem *item = ExcNewKeysList->currentItem();
    // Only this refusal is reported. The checks that follow return silently.
    if (!item) {
        Dialogs().Message(MainWindowText::tr("Introduced Keys"), MainWindowText::tr("Select one of the New keys rows first"),
                          DlgIcon::Error);
        return;
    }
    kv::CourseDocument *doc = nullptr;
    std::vector<int> path;
    QString entry;
    const int n = SelectedOwnEntry(&entry);
    if (n < 0 || !KeysTarget(&doc, &path))
        return;
    if (Dialogs().Question(MainWindowText::tr("Delete keys: %1").arg(item->text()),
                           MainWindowText::tr("Are you sure you do not want to teach these letters on this exercise?\n"
                                              "Notice: You should remove these letters from the text drills if any"),
                           DlgButtons::YesNo, DlgIcon::Warning) != DlgYes)
        return;
    const bool removed = doc->RemoveKeys(path, n);
    // The bool is mapped onto KeysResult. A removal takes Added's path through FinishKeysEdit,
    // which saves and reselects, and a failure takes Empty's, which does nothing.
    FinishKeysEdit(removed ? kv::KeysResult::Added : kv::KeysResult::Empty, path);
}

void TAppForm::FinishKeysEdit(kv::KeysResult result, const std::vector<int> &exercisePath)
{
    if (result == kv::KeysResult::Duplicate) {
        Dialogs().Message(MainWindowText::tr("Introduced Keys"),
                          MainWindowText::tr("This entry does already exist, duplicates cannot be added."),
                          DlgIcon::Error);
        return;
    }
    // Every result other than Added or Duplicate leaves the course unsaved and the selection as it
    // is.
    if (result != kv::KeysResult::Added)
        return;
    kv::TContents *course = CurrentContents;
    // Later exercises study the change at once: the course is written now. The levels in
    // memory are those the file reads back with, so the course stays as it is.
    const CourseSaveResult r = SaveCourseFile(*course);
    // A failed save is reported, but the save actions are still updated and the exercise is still
    // reselected.
    if (r.outcome == SaveOutcome::Failed)
        Dialogs().Message(MainWindowText::tr("Introduced Keys"),
                          MainWindowText::tr("The course could not be saved: %1\n%2").arg(course->PureFileName, r.error),
                          DlgIcon::Error);
    UpdateSaveActions();
    // The exercise is selected again by its path within the course.
    SelectCoursePath(course, exercisePath);
}

} // namespace kv::app
