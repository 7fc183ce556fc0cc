/*
 * Shows one course's settings and figures as a form and writes the user's changes back to a
 * CourseDocument. The constructor builds three groups: settings, drill repetitions and read-only
 * information. SetChoices supplies the language and keyboard lists. show attaches a document
 * through FollowDocument with Refresh as its callback. Refresh fills every widget from
 * MakeCoursePage's result. Connect links user-only signals to Edit, which writes one DocField
 * through SetField. Filling the page therefore never writes back.
 */
#include "CoursePage.h"

#include "Contents.h"
#include "CourseDocument.h"
#include "DetailPages.h"
#include "PageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>
#include <QVBoxLayout>

namespace kv::app {

using namespace pages;

CoursePage::CoursePage(QWidget *parent) : QScrollArea(parent)
{
    auto *v = PageColumn(10);

    auto *settings = Group(tr("Course"));
    auto *form = Form(settings);
    CourseShortName = Named(new QLineEdit, "CourseShortName");
    CourseDescription = Named(new QLineEdit, "CourseDescription");
    ContentsLanguageCombo = Choice("ContentsLanguageCombo", 10);
    ContentsKeyboardCombo = Choice("ContentsKeyboardCombo", 12);
    AlternateKeyboards =
        Named(new QCheckBox(tr("Allow Alternate keyboards (for tutors that offer them)")), "AlternateKeyboards");
    CourseTime = Choice("CourseTime", 10);
    form->addRow(tr("Course name:"), CourseShortName);
    form->addRow(tr("Description:"), CourseDescription);
    form->addRow(tr("Language:"), ContentsLanguageCombo);
    form->addRow(tr("Keyboard:"), ContentsKeyboardCombo);
    form->addRow(QString(), AlternateKeyboards);
    form->addRow(tr("Lesson time:"), CourseTime);
    v->addWidget(settings);

    auto *loops = Group(tr("Drill repetitions"));
    auto *g = Form(loops);
    ContentsNewKeysLoop = NumberBox("ContentsNewKeysLoop");
    ContentsWordDrillLoop = NumberBox("ContentsWordDrillLoop");
    ContentsWordDrillMax = NumberBox("ContentsWordDrillMax");
    g->addRow(tr("New keys drills:"), ContentsNewKeysLoop);
    g->addRow(tr("Word drills:"), ContentsWordDrillLoop);
    g->addRow(tr("Word drills at most:"), ContentsWordDrillMax);
    v->addWidget(loops);

    auto *info = Group(tr("Information"));
    auto *iv = new QVBoxLayout(info);
    CourseInfo1 = InfoLabel("CourseInfo1");
    TotalDuration = InfoLabel("TotalDuration");
    CourseInfo2 = InfoLabel("CourseInfo2");
    CourseInfo3 = InfoLabel("CourseInfo3");
    for (QLabel *l : {CourseInfo1, TotalDuration, CourseInfo2, CourseInfo3})
        iv->addWidget(l);
    v->addWidget(info);
    v->addStretch(1);
    ScrollColumn(this, v, "ContentsDetails");
    // Connect runs only after every widget exists, because it connects to each of them.
    Connect();
}

void CoursePage::SetChoices(const CourseChoices &choices)
{
    // The choices are kept for later lookups, such as KeyboardValueAt and the language codes. Both
    // combos start at item 0 until a document's Refresh picks the real entries.
    m_choices = choices;
    SetCombo(ContentsLanguageCombo, choices.languageNames, 0);
    SetCombo(ContentsKeyboardCombo, choices.keyboardItems, 0);
}

void CoursePage::show(kv::CourseDocument &doc)
{
    // Refresh is called at once as well as given as a callback, so a newly shown document fills
    // the page immediately.
    FollowDocument(this, m_doc, doc, m_editing, [this] { Refresh(); });
    Refresh();
}

void CoursePage::Refresh()
{
    // Without a document the page keeps its current contents.
    if (!m_doc)
        return;
    // The course is read through a const reference; the keyboard combo's count is passed because
    // its last two entries are fixed.
    const CoursePageData p =
        MakeCoursePage(std::as_const(*m_doc).Course(), m_choices.layoutValues, ContentsKeyboardCombo->count(),
                       m_choices.languageNames, m_choices.languageCodes);
    ShowLine(CourseDescription, p.description);
    ShowLine(CourseShortName, p.shortName);
    ContentsNewKeysLoop->setText(p.newKeysLoop);
    ContentsWordDrillLoop->setText(p.wordLoop);
    ContentsWordDrillMax->setText(p.wordMaxLoop);
    CourseInfo1->setText(p.info1);
    TotalDuration->setText(p.totalDuration);
    CourseInfo2->setText(p.info2);
    CourseInfo3->setText(p.info3);
    // The course's own code stays visible even when the installation has no such language.
    SetCombo(ContentsLanguageCombo, p.languageItems, p.languageIndex);
    SetCombo(CourseTime, p.timeItems, p.timeIndex);
    SelectIndex(ContentsKeyboardCombo, p.keyboardIndex);
    AlternateKeyboards->setEnabled(p.alternateEnabled);
    // The blocker lasts to the end of Refresh, so the checkbox's change signals stay quiet while
    // it is set.
    const QSignalBlocker block(AlternateKeyboards);
    AlternateKeyboards->setChecked(p.alternateChecked);
}

void CoursePage::Edit(int field, const QVariant &value, bool merge)
{
    if (!m_doc)
        return;
    // m_editing is raised only while the page itself writes a field; it is the same flag passed to
    // FollowDocument.
    m_editing = true;
    m_doc->SetField(kv::DocField(field), {}, value, merge);
    m_editing = false;
}

void CoursePage::Connect()
{
    using kv::DocField;
    // Each box is one field of the document; typing in it is one step. Filling the page never
    // emits these signals (textEdited, activated and clicked answer the user only).
    connect(CourseShortName, &QLineEdit::textEdited, this,
            [this](const QString &t) { Edit(int(DocField::CourseName), t); });
    connect(CourseDescription, &QLineEdit::textEdited, this,
            [this](const QString &t) { Edit(int(DocField::CourseDescription), t); });
    const std::pair<QLineEdit *, DocField> loops[] = {{ContentsNewKeysLoop, DocField::CourseNewKeysLoops},
                                                      {ContentsWordDrillLoop, DocField::CourseWordLoop},
                                                      {ContentsWordDrillMax, DocField::CourseWordMaxLoop}};
    for (const auto &[box, field] : loops)
        connect(box, &QLineEdit::textEdited, this,
                [this, field = field](const QString &t) { Edit(int(field), NumberOrZero(t)); });
    connect(AlternateKeyboards, &QCheckBox::clicked, this,
            [this](bool on) { Edit(int(DocField::CourseAlternateKeyboards), on, false); });
    connect(ContentsLanguageCombo, &QComboBox::activated, this, [this](int i) {
        const QStringList &codes = m_choices.languageCodes;
        Edit(int(DocField::CourseLanguage),
             i >= 0 && i < codes.size() ? codes[i].toLower() : ContentsLanguageCombo->itemText(i).toLower(), false);
    });
    connect(CourseTime, &QComboBox::activated, this, [this](int i) {
        // Index 2 stores 35 minutes. In the static duration system the index itself is stored
        // instead, and the table is not used.
        static const int minutes[] = {0, 25, 35, 45, 60};
        if (!m_doc)
            return;
        if (m_doc->Course().staticDurationsystem)
            Edit(int(DocField::CourseStaticDefaultDuration), i, false);
        else if (i >= 0 && i < 5)
            Edit(int(DocField::CourseDefaultDuration), minutes[i], false);
    });
    connect(ContentsKeyboardCombo, &QComboBox::activated, this, [this](int i) {
        Edit(int(DocField::CourseKeyboardLayout), KeyboardValueAt(i), false);
        const int n = ContentsKeyboardCombo->count();
        // Alternate keyboards apply only to a real layout entry. With 6 items that is indices 1 to
        // 3, not "all" at 0 or the last two fixed entries.
        AlternateKeyboards->setEnabled(i > 0 && i < n - 2);
    });
}

// The keyboard combo lists "all" first, then one entry per layoutValues item, then numpad and
// policy as its last two entries.
QString CoursePage::KeyboardValueAt(int index) const
{
    const int n = ContentsKeyboardCombo->count();
    if (index <= 0)
        return QStringLiteral("all");
    if (index == n - 2)
        return QStringLiteral("numpad.kbd");
    if (index == n - 1)
        return QStringLiteral("policy");
    const QStringList &values = m_choices.layoutValues;
    // An index past the layout list, which happens when the combo has more items than
    // layoutValues, falls back to "all".
    if (index - 1 >= values.size())
        return QStringLiteral("all");
    const QString &def = values[index - 1];
    // The text after the first '=' up to the first ';' is used, so "a=b;c" gives "b". Without '=',
    // indexOf returns -1 and the whole string is cut at its first ';'.
    return def.mid(def.indexOf(u'=') + 1).section(u';', 0, 0);
}

} // namespace kv::app
