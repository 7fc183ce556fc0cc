/*
 * Creates the named widgets and layouts the detail pages are built from, and fills them without
 * raising the signals that mean an author's edit. A page column is a layout on a loose widget that
 * ScrollColumn hands to the scroll area, so the two are used together. FollowDocument ties a page
 * to one document's undo stack at a time and runs the page's refresh on each index change unless
 * the page's own editing flag is set.
 */
#include "PageParts.h"
#include "CourseDocument.h"
#include <QUndoStack>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kv::app::pages {

QLineEdit *NumberBox(const char *name, int width)
{
    auto *e = Named(new QLineEdit, name);
    e->setMaximumWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QLabel *InfoLabel(const char *name)
{
    auto *l = Named(new QLabel, name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped, but only when the page is narrower than the text: take the width there is.
    l->setWordWrap(true);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

QFormLayout *Form(QWidget *parent)
{
    auto *form = new QFormLayout(parent);
    // Line edits take the width; lists keep the size of their items. A narrow page (a large
    // scale on a small screen) puts a field under its caption rather than scroll sideways.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

QGroupBox *Group(const QString &title)
{
    return new QGroupBox(title);
}

QHBoxLayout *DurationRow(QLineEdit *box, QLabel *unit)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box);
    // The unit takes the stretch: the box stays at its width and the label gets the rest of the
    // row.
    row->addWidget(unit, 1);
    return row;
}

QLabel *MinutesLabel(const char *name)
{
    auto *l = Named(new QLabel(QCoreApplication::translate("PageParts", "minutes")), name);
    l->setWordWrap(true);
    return l;
}

QComboBox *Choice(const char *name, int minimumCharacters)
{
    auto *c = Named(new QComboBox, name);
    // The width comes from minimumCharacters, not from the longest item, so a long item does not
    // widen the page.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(minimumCharacters);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return c;
}

QFormLayout *NameGroup(QVBoxLayout *column, const QString &title, const QString &nameCaption, QLineEdit *name,
                       QLineEdit *duration, QLabel *unit)
{
    auto *group = Group(title);
    auto *form = Form(group);
    form->addRow(nameCaption, name);
    form->addRow(QCoreApplication::translate("PageParts", "Duration:"), DurationRow(duration, unit));
    column->addWidget(group);
    return form;
}

QListWidget *KeyList(const char *name)
{
    auto *list = Named(new QListWidget, name);
    list->setMaximumHeight(240);
    return list;
}

QVBoxLayout *PageColumn(int spacing)
{
    // The widget has no parent until ScrollColumn passes it to setWidget, which gives it to the
    // page; a column never handed over stays unshown.
    auto *v = new QVBoxLayout(new QWidget);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(spacing);
    return v;
}

void ScrollColumn(QScrollArea *page, QVBoxLayout *column, const char *name)
{
    page->setObjectName(QString::fromLatin1(name));
    // Resizable with no side scroll bar: the column takes the viewport's width, so word-wrapped
    // labels and wrapping form rows fit it.
    page->setWidgetResizable(true);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->setFrameShape(QFrame::NoFrame);
    page->setWidget(column->parentWidget());
}

void SetCombo(QComboBox *combo, const QStringList &items, int index)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    // An index out of range clears the selection: with 3 items, index 3 gives -1.
    combo->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
}

void SelectIndex(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    // An index out of range leaves the current choice as it was, unlike SetCombo.
    if (index >= 0 && index < combo->count())
        combo->setCurrentIndex(index);
}

void ShowLine(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    // setText leaves the cursor at the end and clears isModified; moving the cursor to 0 shows the
    // start.
    edit->setCursorPosition(0);
}

int NumberOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // " 15 " gives 15, while "", "x" or "1.5" give 0.
    return ok ? n : 0;
}

void FollowDocument(QWidget *page, QPointer<kv::CourseDocument> &current, kv::CourseDocument &doc,
                    const bool &editing, std::function<void()> refresh)
{
    // For the same document again there is no second connection, so refresh runs once per step.
    if (current == &doc)
        return;
    // Drops every connection from the old stack to page; a QPointer to a deleted document is null
    // and has none left.
    if (current)
        QObject::disconnect(&current->UndoStack(), nullptr, page, nullptr);
    current = &doc;
    // editing is read by reference at each signal, so it must be a flag that lives as long as
    // page, the connection's context.
    QObject::connect(&doc.UndoStack(), &QUndoStack::indexChanged, page, [&editing, refresh = std::move(refresh)] {
        if (!editing)
            refresh();
    });
}

} // namespace kv::app::pages
