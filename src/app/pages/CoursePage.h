#pragma once
// The course page: the course's name, language, keyboard, lesson time and drill repetitions.
// It shows a course from its document and sends each change the author makes to the document
// as an undoable edit; it follows the document's changes (undo, redo) on its own.
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kv {
class CourseDocument;
}

namespace kv::app {

// The lists start-up made for the course page.
struct CourseChoices {
    // "All keyboards", the layouts, "Numpad", the manager's choice.
    QStringList keyboardItems;
    // The program settings' layout definitions ("caption=file;...").
    QStringList layoutValues;
    // The installation's languages and their codes, in the same order.
    QStringList languageNames, languageCodes;
};

class CoursePage : public QScrollArea {
    Q_OBJECT
public:
    explicit CoursePage(QWidget *parent = nullptr);
    using QScrollArea::show;

    void SetChoices(const CourseChoices &choices);
    // Shows doc's course; the page's edits go to doc until another show.
    void show(kv::CourseDocument &doc);
    // Shows the current course again (after a change elsewhere).
    void Refresh();
    // vKeyboardLayout for a position of the keyboard list.
    QString KeyboardValueAt(int index) const;

private:
    void Connect();
    void Edit(int field, const QVariant &value, bool merge = true);

    QPointer<kv::CourseDocument> m_doc;
    CourseChoices m_choices;
    bool m_editing = false;

    QLineEdit *CourseShortName, *CourseDescription;
    QComboBox *ContentsLanguageCombo, *ContentsKeyboardCombo, *CourseTime;
    QCheckBox *AlternateKeyboards;
    QLineEdit *ContentsNewKeysLoop, *ContentsWordDrillLoop, *ContentsWordDrillMax;
    QLabel *CourseInfo1, *TotalDuration, *CourseInfo2, *CourseInfo3;
};

} // namespace kv::app
