#pragma once
// Building blocks the detail pages share, so every page looks and fills alike.
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace kv {
class CourseDocument;
}

namespace kv::app::pages {

template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit *NumberBox(const char *name, int width = 70);
QLabel *InfoLabel(const char *name);
QFormLayout *Form(QWidget *parent);
QGroupBox *Group(const QString &title);
// A duration box with its unit after it, as one form row.
QHBoxLayout *DurationRow(QLineEdit *box, QLabel *unit);
QLabel *MinutesLabel(const char *name);
// A choice list that may be narrower than its longest item, and grows with the page.
QComboBox *Choice(const char *name, int minimumCharacters);
// The first group of the lesson and exercise pages: the name and the minutes.
QFormLayout *NameGroup(QVBoxLayout *column, const QString &title, const QString &nameCaption, QLineEdit *name,
                       QLineEdit *duration, QLabel *unit);
// The new keys of a lesson or exercise, one row each.
QListWidget *KeyList(const char *name);
// A page: a column of groups, on a widget of its own.
QVBoxLayout *PageColumn(int spacing);
// Puts column into page. A page scrolls down when the window is small rather than squeezing
// its boxes; it never scrolls sideways: its rows wrap to the width there is.
void ScrollColumn(QScrollArea *page, QVBoxLayout *column, const char *name);

// Filling a page never counts as the author's edit: these block the boxes' signals.
void SetCombo(QComboBox *combo, const QStringList &items, int index);
void SelectIndex(QComboBox *combo, int index);
// A long text is shown from its start, not scrolled to its end.
void ShowLine(QLineEdit *edit, const QString &text);

// Makes page show doc from now on. Undo and redo call refresh once the whole step is done (a
// step shares minutes out in several changes); while editing is set the change is the page's
// own typing, which it shows already.
void FollowDocument(QWidget *page, QPointer<kv::CourseDocument> &current, kv::CourseDocument &doc,
                    const bool &editing, std::function<void()> refresh);

// Whole minutes typed into a box; 0 for anything else.
int NumberOrZero(const QString &text);

} // namespace kv::app::pages
