#pragma once
// The lesson page: the lesson's name and minutes, and the keys it introduces. Shows a lesson
// from its document and sends the author's changes to it as undoable edits.
#include "CourseDocument.h"

#include <QPointer>
#include <QScrollArea>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kv::app {

class LessonPage : public QScrollArea {
    Q_OBJECT
public:
    explicit LessonPage(QWidget *parent = nullptr);
    using QScrollArea::show;

    // Shows the lesson at path of doc's course; materialBase marks the active layout's keys.
    void show(kv::CourseDocument &doc, const kv::CoursePath &path, const QString &materialBase);
    void Refresh();

private:
    void NameEdited(const QString &text);
    void DurationEdited(const QString &text);

    QPointer<kv::CourseDocument> m_doc;
    kv::CoursePath m_path;
    QString m_materialBase;
    bool m_editing = false;

    QLineEdit *LessonName, *LessonDuration;
    QLabel *LessonDurationLabel, *LessonInfo1;
    QListWidget *LessonNewKeyList;
};

} // namespace kv::app
