#pragma once
// The exercise page: the exercise's title, minutes and notes, and the keys it introduces.
// Shows an exercise from its document and sends the author's changes to it as undoable
// edits. The introduced keys are edited through the keys dialog, which the window runs.
#include "CourseDocument.h"

#include <QPointer>
#include <QScrollArea>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv::app {

class ExercisePage : public QScrollArea {
    Q_OBJECT
public:
    explicit ExercisePage(QWidget *parent = nullptr);
    using QScrollArea::show;

    // Shows the exercise at path of doc's course; materialBase marks the active layout's keys,
    // layoutNote (may be empty) names keys the layout cannot type.
    void show(kv::CourseDocument &doc, const kv::CoursePath &path, const QString &materialBase,
              const QString &layoutNote = QString());
    // Shows the exercise again; the key list only when keys is set (its rows carry the
    // window's marks).
    void Refresh(bool keys = true);

    // The introduced keys' list and buttons, for the window that runs the keys dialog.
    struct KeyControls {
        QListWidget *list;
        QPushButton *add, *edit, *remove;
    };
    KeyControls Keys() const { return {ExcNewKeysList, AddNewkeys, EditNewkeys, RemoveNewkeys}; }

private:
    void Edit(kv::DocField field, const QString &text);
    void DurationFinished();

    QPointer<kv::CourseDocument> m_doc;
    kv::CoursePath m_path;
    QString m_materialBase, m_layoutNote;
    bool m_editing = false;

    QLineEdit *ExerciseName, *ExerciseDuration, *ExerciseNotes;
    QLabel *ExerciseDurationLabel, *ExerciseInfo1, *ExcInfo2;
    QListWidget *ExcNewKeysList;
    QPushButton *AddNewkeys, *EditNewkeys, *RemoveNewkeys;
};

} // namespace kv::app
