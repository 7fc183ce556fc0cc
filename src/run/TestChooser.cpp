/*
 * Builds and drives the typing-test chooser page. The constructor lays the widgets out at fixed
 * page coordinates on a separate Stage widget and wires their signals. Load moves the stage into
 * the book window, fills the text list from the test library and fills the results list from the
 * user's test results. The handlers write the learner's choice into the shared TestChoice and
 * close the page with crNext or crViewResult. Selecting a text row sets the credit line, duration
 * and continue button from that test, and selecting a result row fills the four value labels and
 * the diploma button. Unload keeps the duration as the StoryTime setting.
 */
#include "TestChooser.h"

#include "BookLayout.h"
#include "Clock.h"
#include "CustomTestForm.h"
#include "Dialogs.h"
#include "ReportPreview.h"
#include "ResultReports.h"
#include "RunContext.h"
#include "Services.h"
#include "StrUtils.h"
#include "UBookForm.h"

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kv {

namespace {

// Plain text format, so text read from files or settings is never taken as rich text.
QLabel *Label(QWidget *parent, const char *name, const QRect &place, int pixelSize = 14)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

QListWidget *List(QWidget *parent, const char *name, const QRect &place)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    // The delegate gives every row the same height, so the view need not measure each row.
    l->setUniformItemSizes(true);
    l->setTextElideMode(Qt::ElideRight);
    return l;
}

}  // namespace

TTestRowDelegate::TTestRowDelegate(int rowHeight, QObject *parent) : QStyledItemDelegate(parent), m_height(rowHeight)
{
}

// Keeps the style's width but forces the fixed row height, so every row is m_height tall whatever
// its font.
QSize TTestRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
}

// Rows without NameRole (the text list) are drawn with their own display text. Results rows are
// drawn as date, two spaces and the name, shortened by ShortenName with widths measured in this
// font.
QString TTestRowDelegate::ShownText(const QModelIndex &index, const QFontMetrics &fm) const
{
    const QString name = index.data(NameRole).toString();
    if (name.isEmpty())
        return index.data(Qt::DisplayRole).toString();
    // Long names are cut to the column, at whole characters as the reader sees them.
    const auto width = [&fm](QStringView s) { return fm.horizontalAdvance(s.toString()); };
    return index.data(DateRole).toString() + QStringLiteral("  ") + ShortenName(name, 140, 135, width);
}

void TTestRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Replacing the text after the base setup makes the drawn text differ from the item's stored
    // text, which keeps the full name.
    option->text = ShownText(index, option->fontMetrics);
}

TChooseTextView::TChooseTextView(TBookFormEx *book, IRunUser *user, const Folders &folders, TestChoice &choice)
    : TCustomBookView(book), Stage(std::make_unique<QWidget>()), m_user(user), m_folders(folders), m_choice(choice)
{
    Name = QStringLiteral("ChooseText");
    QWidget *s = Stage.get();
    // The left and right columns start at the page halves; the y positions are fixed page pixels.
    const int l = page::LeftHalf.x(), w = page::LeftHalf.width(), r = page::RightHalf.x();
    TextList = List(s, "TextList", QRect(l, 50, w, 150));
    CreditLbl = Label(s, "CreditLbl", QRect(l, 206, w, 50), 12);
    Label(s, "DurationCaptionLbl", QRect(l, 264, 110, 24))->setText(tr("Duration:"));
    TimeCombo = new QComboBox(s);
    TimeCombo->setObjectName(QStringLiteral("TimeCombo"));
    // Editable so a duration that is not offered can be typed; Start parses whatever text stands
    // there.
    TimeCombo->setEditable(true);
    TimeCombo->setGeometry(l + 116, 262, 170, 28);
    OKBtn = Button(s, "OKBtn", tr("Start test"), QRect(l, 302, 140, 30));
    ContinueBtn = Button(s, "ContinueBtn", tr("Continue Test"), QRect(l + 150, 302, 140, 30));
    AddTextBtn = Button(s, "AddTextBtn", tr("Add"), QRect(l, 342, 140, 30));
    DeleteBtn = Button(s, "DeleteBtn", tr("Delete"), QRect(l + 150, 342, 140, 30));

    Label(s, "ResultsCaptionLbl", QRect(r, 50, 300, 24))->setText(tr("Your test results:"));
    ResultListBox = List(s, "ResultListBox", QRect(r, 78, page::RightHalf.width(), 102));
    // Four parallel arrays, one entry per result value. Each caption and its value label sit 28
    // pixels below the previous pair, so i = 2 (accuracy) lands at y = 248. Values start as "-".
    const char *captions[] = {"DurationCaption", "GrossSpeedCaption", "AccuracyCaption", "NetSpeedCaption"};
    const QString texts[] = {tr("Duration"), tr("Gross speed"), tr("Accuracy"), tr("Net speed")};
    QLabel **values[] = {&DurationLbl, &GrossSpeedLbl, &AccuracyLbl, &NetSpeedLbl};
    const char *valueNames[] = {"DurationLbl", "GrossSpeedLbl", "AccuracyLbl", "NetSpeedLbl"};
    for (int i = 0; i < 4; ++i) {
        Label(s, captions[i], QRect(r, 192 + 28 * i, 150, 24))->setText(texts[i]);
        *values[i] = Label(s, valueNames[i], QRect(r + 160, 192 + 28 * i, 200, 24));
        (*values[i])->setText(QStringLiteral("-"));
    }
    ResultBtn = Button(s, "ResultBtn", tr("View Results"), QRect(r, 310, 140, 30));
    DiplomaBtn = Button(s, "DiplomaBtn", tr("Diploma"), QRect(r + 150, 310, 140, 30));
    // Load decides later whether these two buttons show.
    ResultBtn->hide();
    DiplomaBtn->hide();

    TextList->setItemDelegate(new TTestRowDelegate(TextRowHeight, TextList));
    ResultListBox->setItemDelegate(new TTestRowDelegate(ResultRowHeight, ResultListBox));
    connect(TextList, &QListWidget::currentRowChanged, this, [this](int row) { SelectTest(row); });
    connect(TextList, &QListWidget::itemDoubleClicked, this, [this] { Start(false); });
    // Two connections on the same signal; both run on each row change, one filling the labels and
    // one enabling the diploma.
    connect(ResultListBox, &QListWidget::currentRowChanged, this, [this](int row) { ShowResult(row); });
    // The diploma of the selected result, for a passed test only.
    connect(ResultListBox, &QListWidget::currentRowChanged, this,
            [this](int row) { DiplomaBtn->setEnabled(PassedResult(row) != nullptr); });
    connect(DiplomaBtn, &QPushButton::clicked, this, [this] { PrintDiploma(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { Start(false); });
    connect(ContinueBtn, &QPushButton::clicked, this, [this] { Start(true); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteTest(); });
    connect(AddTextBtn, &QPushButton::clicked, this, [this] { AddTest(); });
    // Acts only with a selected result. It keeps the test file, duration text and result row so
    // the next Load can restore them, then closes with crViewResult.
    connect(ResultBtn, &QPushButton::clicked, this, [this] {
        if (!ViewedResult())
            return;
        m_kept = Kept{m_choice.fileName, TimeCombo->currentText(), ResultListBox->currentRow()};
        SetCloseResult(crViewResult);
    });
    VShowCancel = choice.showCancel;
    MenuVisible = choice.menuVisible;
}

// A view destroyed while still active is closed without the usual close handling being asked for.
TChooseTextView::~TChooseTextView()
{
    if (Active)
        CloseQuietly();
}

QString TChooseTextView::TextSetting(const QString &name) const
{
    // A profile answers "0" for a text it does not hold.
    const QString v = m_user ? m_user->TextSetting(name) : QString();
    // Without a user every text setting reads as empty.
    return v == u"0" ? QString() : v;
}

void TChooseTextView::Load()
{
    TCustomBookView::Load();
    // Without a destination form the page has nowhere to show, so nothing else is set up.
    if (!VDestForm)
        return;
    // The page has its own start buttons; only the drill's cancel button stays.
    Buttons = VShowCancel ? bbCancel : 0;
    VDestForm->SetTitle(T(564));
    MoveContents(Stage.get(), VDestForm->Book, 0, 0);
    VDestForm->ControlsToFront();
    // Reset on every show, so an earlier "continue" is not carried into a new start.
    m_choice.continueTest = false;
    TimeCombo->clear();
    // The first item, T(1367), is also the text SelectTest uses for a test without a time limit.
    TimeCombo->addItem(T(1367));
    for (int minutes : {1, 2, 5, 10, 20, 30})
        TimeCombo->addItem(QStringLiteral("%1 %2").arg(minutes).arg(T(1390)));
    const QString storyTime = TextSetting(QStringLiteral("StoryTime"));
    TimeCombo->setEditText(storyTime.isEmpty() ? T(1367) : storyTime);
    if (m_user && m_user->Setting(QStringLiteral("PreventStoryDeletion"), 0) != 0)
        DeleteBtn->hide();
    if (m_user && m_user->Setting(QStringLiteral("PreventStoryAdding"), 0) != 0)
        AddTextBtn->hide();
    // LoadList selects row 0, which runs SelectTest. A test's own time criteria can therefore
    // replace the StoryTime set just above.
    LoadList();

    // m_rows and m_results grow together, one entry per results row, so one row index picks both.
    // A row's columns are 0 name, 1 date, then the four values.
    m_rows.clear();
    m_results.clear();
    ResultListBox->clear();
    if (m_user) {
        for (const TResultItem *item : m_user->Results().GetTestResults(false)) {
            TestResultRowInput in;
            in.name = item->TestName;
            in.date = DayCountToDateTime(item->DateTime).toString(QStringLiteral("yyyy-MM-dd"));
            in.seconds = item->Duration;
            in.grossCpm = item->GrossSpeed;
            in.accuracy = item->Accuracy;
            in.netCpm = item->NetSpeed;
            m_rows.push_back(TestResultRow(in, m_user->SpeedUnit(), [this](double cpm) { return m_user->ConvertSpeed(cpm); }));
            m_results.push_back(item);
            // The row's own text holds the whole name; the delegate draws it cut to the column.
            auto *row = new QListWidgetItem(m_rows.back()[1] + QStringLiteral("  ") + m_rows.back()[0], ResultListBox);
            row->setData(TTestRowDelegate::DateRole, m_rows.back()[1]);
            row->setData(TTestRowDelegate::NameRole, m_rows.back()[0]);
        }
    }
    ResultBtn->setVisible(CanViewResults);
    // With no results, ShowResult(-1) resets the labels to "-" and disables "View Results".
    if (!m_rows.empty())
        ResultListBox->setCurrentRow(0);
    else
        ShowResult(-1);

    // The preferred test is selected when it is offered; a locked preference is the only choice.
    const QString preferred = TextSetting(QStringLiteral("PreferredTest")).section(u'.', 0, 0);
    if (!preferred.isEmpty())
        if (const int i = m_lib.IndexOf(preferred); i >= 0)
            TextList->setCurrentRow(i);
    if (m_user && m_user->SettingLocked(QStringLiteral("PreferredTest")))
        TextList->setEnabled(false);

    // Restores the selections kept by "View Results", but only in controls that are enabled. A
    // locked preference or a duration fixed by the test is not overridden, and the result row is
    // restored only while it is still in range. It is reset so it applies once.
    if (m_kept) {
        if (const int i = m_lib.IndexOf(m_kept->test); i >= 0 && TextList->isEnabled())
            TextList->setCurrentRow(i);
        if (TimeCombo->isEnabled())
            TimeCombo->setEditText(m_kept->time);
        if (m_kept->resultRow >= 0 && size_t(m_kept->resultRow) < m_rows.size())
            ResultListBox->setCurrentRow(m_kept->resultRow);
        m_kept.reset();
    }
    // Shown while printing or PDF is allowed.
    DiplomaBtn->setVisible(m_user && ReportWays().Any());
    DiplomaBtn->setEnabled(PassedResult(ResultListBox->currentRow()) != nullptr);
}

const TResultItem *TChooseTextView::ViewedResult() const
{
    const int row = ResultListBox->currentRow();
    // Null for no selection (-1) or a row past the loaded results.
    return row >= 0 && size_t(row) < m_results.size() ? m_results[size_t(row)] : nullptr;
}

TReportWays TChooseTextView::ReportWays() const
{
    // Each key reads as 0 without a user.
    return ReportWaysFrom([this](const QString &key) { return m_user ? m_user->Setting(key, 0) : 0; });
}

const TResultItem *TChooseTextView::PassedResult(int row) const
{
    if (!m_user || row < 0)
        return nullptr;
    // Null without a user, for a negative or out-of-range row, or for a result that did not pass.
    const TResultItem *r = size_t(row) < m_results.size() ? m_results[size_t(row)] : nullptr;
    return r && r->Passed ? r : nullptr;
}

QStringList TChooseTextView::DiplomaCriteria(const TResultItem &result) const
{
    TestCriteria c;
    // The criteria are looked up by test name in the texts and per-user folders.
    return FindTestCriteria(result.TestName, m_folders.texts, m_folders.perUser, &c) ? TestCriteriaLines(c) : QStringList();
}

void TChooseTextView::PrintDiploma()
{
    const TResultItem *r = PassedResult(ResultListBox->currentRow());
    if (!r)
        return;
    const TReportLearner learner{m_user->Name(), m_user->SpeedUnit(), [this](double cpm) { return m_user->ConvertSpeed(cpm); }};
    QString name = TextSetting(QStringLiteral("InstallationName"));
    // The installation name falls back to T(1). The logo is the installation folder's logo.png; a
    // missing file gives a null QImage.
    const TReportSource source{name.isEmpty() ? T(1) : name,
                               QImage(QDir(m_folders.installation).filePath(QStringLiteral("logo.png")))};
    TReportPreview::Show(DiplomaReport(*r, learner, source, DiplomaCriteria(*r)), ReportWays(), Stage->window());
}

void TChooseTextView::LoadList()
{
    TextList->clear();
    m_lib = LoadTestLibrary(m_folders.texts, false, m_folders.perUser, m_folders.language);
    // An empty library disables starting and the duration and hides "Continue". "Delete" waits for
    // SelectTest to enable it.
    NoStories = m_lib.empty();
    TextList->setEnabled(!NoStories);
    OKBtn->setEnabled(!NoStories);
    TimeCombo->setEnabled(!NoStories);
    DeleteBtn->setEnabled(false);
    if (NoStories) {
        TimeCombo->setEditText(QString());
        CreditLbl->clear();
        ContinueBtn->hide();
        return;
    }
    for (const TestLibraryItem &item : m_lib.items)
        TextList->addItem(item.displayName);
    TextList->setFocus();
    // Emits currentRowChanged, so SelectTest(0) fills the credit and duration.
    TextList->setCurrentRow(0);
}

void TChooseTextView::SelectTest(int row)
{
    // Also ignores the -1 the list emits when it is cleared.
    if (row < 0 || row >= m_lib.size())
        return;
    TestLibraryItem &item = m_lib.items[size_t(row)];
    TtypingTest &test = *item.test;
    DeleteBtn->setEnabled(true);
    m_choice.fileName = test.Filename;
    m_choice.filePath = test.SourcePath;
    m_choice.testName = item.displayName;
    const TestCriteria c = test.Criteria();
    QString credit = test.Credit();
    // Each nonzero criterion is appended in brackets; a minAccuracy of 95 adds " (<T(118)> 95%)".
    if (c.minAccuracy != 0)
        credit += QStringLiteral(" (%1 %2%)").arg(T(118)).arg(c.minAccuracy);
    if (c.minSpeed != 0)
        credit += QStringLiteral(" (%1 %2 %3)").arg(T(586)).arg(c.minSpeed).arg(T(208));
    if (c.minGrossSpeed != 0)
        credit += QStringLiteral(" (%1 %2 %3)").arg(T(587)).arg(c.minGrossSpeed).arg(T(208));
    CreditLbl->setText(credit);
    // A NoLimit test shows the no-limit text and a Fixed one shows "<minutes> <unit>". Otherwise
    // StoryTime is shown if it is set, else the current text stays.
    if (c.time == TestCriteria::Time::NoLimit)
        TimeCombo->setEditText(T(1367));
    else if (c.time == TestCriteria::Time::Fixed)
        TimeCombo->setEditText(QStringLiteral("%1 %2").arg(c.minutes).arg(T(1390)));
    else if (const QString storyTime = TextSetting(QStringLiteral("StoryTime")); !storyTime.isEmpty())
        TimeCombo->setEditText(storyTime);
    TimeCombo->setEnabled(!c.timeLocked);
    // "Continue" is offered only when a saved position for this file is above 0.
    ContinueBtn->setVisible(StoryPointer() > 0);
    ContinueBtn->setEnabled(StoryPointer() > 0);
}

int TChooseTextView::StoryPointer() const
{
    // The key is "StoryPointer_" plus the file name, so "a.txt" reads "StoryPointer_a.txt".
    // Without a user or file name the result is 0.
    return m_user && !m_choice.fileName.isEmpty()
        ? m_user->Setting(QStringLiteral("StoryPointer_") + m_choice.fileName, 0)
        : 0;
}

void TChooseTextView::ShowResult(int row)
{
    QLabel *labels[] = {DurationLbl, GrossSpeedLbl, AccuracyLbl, NetSpeedLbl};
    for (int i = 0; i < 4; ++i)
        labels[i]->setText(row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].value(2 + i) : QStringLiteral("-"));
    ResultBtn->setEnabled(row >= 0 && size_t(row) < m_rows.size());
}

void TChooseTextView::Start(bool continueTest)
{
    if (NoStories || TextList->currentRow() < 0)
        return;
    m_choice.minutes = TestDurationFromText(TimeCombo->currentText());
    m_choice.continueTest = continueTest;
    // Continuing copies the story's saved position into CurrentTestPointer before the page closes.
    if (continueTest && m_user)
        m_user->SetTextSetting(QStringLiteral("CurrentTestPointer"), QString::number(StoryPointer()));
    SetCloseResult(crNext);
}

void TChooseTextView::DeleteTest()
{
    const int row = TextList->currentRow();
    if (row < 0 || row >= m_lib.size())
        return;
    TestLibraryItem &item = m_lib.items[size_t(row)];
    // The confirmation defaults to No. The list is reloaded even when deletion fails, and
    // reloading selects row 0 again.
    if (Dialogs().Question(tr("Delete Test"), T(530) + u'\r' + item.displayName, DlgButtons::YesNoDefaultNo, DlgIcon::Warning) != DlgYes)
        return;
    QString error;
    if (!item.test->Delete(&error))
        Dialogs().Message(tr("Delete Test"), error, DlgIcon::Error);
    LoadList();
}

void TChooseTextView::AddTest()
{
    QString why;
    const QString folder = CustomTestFolder(m_folders.texts, m_folders.installation, &why);
    if (folder.isEmpty()) {
        Dialogs().Message(tr("Add Test"), why, DlgIcon::Error);
        return;
    }
    const QString today = DayCountToDateTime(Clock().Now()).date().toString(Qt::ISODate);
    // simplified() collapses the double space left when there is no user name.
    const QString credit = QStringLiteral("%1 %2 %3").arg(T(1430), m_user ? m_user->Name() : QString(), today).simplified();
    TCustomizeTestForm form(folder, m_folders.wordLength, credit, VDestForm);
    const std::optional<QString> made = form.ShowDialog();
    if (!made)
        return;
    LoadList();
    // The new test is selected by the name the dialog returns, if the reloaded library has it.
    if (const int i = m_lib.IndexOf(*made); i >= 0)
        TextList->setCurrentRow(i);
}

void TChooseTextView::ButtonClick(QObject *sender)
{
    GenericButtonClick(sender);
}

void TChooseTextView::Unload()
{
    // The duration is saved only while the combo box is enabled, not when the test locks its time
    // or there are no tests.
    if (m_user && TimeCombo->isEnabled())
        m_user->SetTextSetting(QStringLiteral("StoryTime"), TimeCombo->currentText());
    TCustomBookView::Unload();
}

}  // namespace kv
