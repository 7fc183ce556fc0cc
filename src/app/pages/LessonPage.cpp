/*
 * Builds the lesson form and keeps it in step with a course document. show() follows the
 * document's undo stack and fills the boxes, and the name and minutes go back to the document on
 * every keystroke. Writes made here set m_editing so the resulting index change does not refill
 * the box being typed in. Undo and redo refill the whole page, key list included.
 */
#include "LessonPage.h"

#include "Chapter.h"
#include "DetailPages.h"
#include "Dialogs.h"
#include "PageParts.h"
#include "Services.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>
#include <QListWidget>
#include <QVBoxLayout>

namespace kv::app {

using namespace pages;

LessonPage::LessonPage(QWidget *parent) : QScrollArea(parent)
{
    auto *v = PageColumn(10);

    LessonName = Named(new QLineEdit, "LessonName");
    LessonDuration = NumberBox("LessonDuration");
    LessonDurationLabel = MinutesLabel("LessonDurationLabel");
    LessonInfo1 = InfoLabel("LessonInfo1");
    NameGroup(v, tr("Lesson"), tr("Lesson name:"), LessonName, LessonDuration, LessonDurationLabel)
        ->addRow(QString(), LessonInfo1);

    auto *keys = Group(tr("Keys introduced in this lesson"));
    auto *kv = new QVBoxLayout(keys);
    LessonNewKeyList = KeyList("LessonNewKeyList");
    kv->addWidget(LessonNewKeyList);
    v->addWidget(keys);
    v->addStretch(1);
    ScrollColumn(this, v, "ChapterDetails");

    connect(LessonName, &QLineEdit::textEdited, this, &LessonPage::NameEdited);
    // Unlike the exercise page, minutes are written on each keystroke.
    connect(LessonDuration, &QLineEdit::textEdited, this, &LessonPage::DurationEdited);
}

void LessonPage::show(kv::CourseDocument &doc, const kv::CoursePath &path, const QString &materialBase)
{
    FollowDocument(this, m_doc, doc, m_editing, [this] { Refresh(); });
    m_path = path;
    m_materialBase = materialBase;
    Refresh();
}

void LessonPage::Refresh()
{
    const TChapter *lesson = m_doc ? m_doc->LessonAt(m_path) : nullptr;
    if (!lesson)
        return;
    const LessonPageData p = MakeLessonPage(*lesson, m_materialBase);
    // The key list is rebuilt on every refresh, undo and redo included.
    LessonNewKeyList->clear();
    LessonNewKeyList->addItems(p.newKeys);
    ShowLine(LessonName, p.name);
    LessonDuration->setText(p.duration);
    LessonDuration->setEnabled(p.durationEnabled);
    LessonDurationLabel->setText(p.durationLabel);
    LessonInfo1->setText(p.info1);
}

void LessonPage::NameEdited(const QString &text)
{
    if (!m_doc)
        return;
    m_editing = true;
    m_doc->SetField(kv::DocField::LessonTitle, m_path, text);
    m_editing = false;
}

void LessonPage::DurationEdited(const QString &text)
{
    // A box emptied on the way to a new number writes nothing and shows no message.
    if (!m_doc || text.trimmed().isEmpty())
        return;
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    // Text such as "12a" is refused and the document keeps its minutes, but the box keeps the
    // typed text until the page is refilled.
    if (!ok) {
        // The old minutes stay.
        Dialogs().Message(tr("Lesson Duration"), tr("'%1' is not a valid integer value").arg(text), DlgIcon::Error);
        return;
    }
    // Set around the write so the index change it causes leaves the box as typed.
    m_editing = true;
    m_doc->SetLessonMinutes(m_path, minutes);
    m_editing = false;
}

} // namespace kv::app
