/*
 * Shows a top-ten list after a game: ten rows of labels, with the new score placed among them, and
 * a line edit on the row it reached. SetUpList loads the list and adds the score only in memory to
 * find its place. ConfirmName then repeats this under the exclusive lock and writes the file,
 * unless Writes is false. While the box shows, typed characters are routed into it through the
 * book's OnKeyPress. Enter or Unload confirms the name once.
 */
#include "TopTenView.h"

#include "GamEvent.h"
#include "Services.h"
#include "StrUtils.h"
#include "UBookForm.h"
#include "UResults.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace kv {

namespace {

// Row i sits at y = 25 + 31·i, so the tenth row spans 304..328 inside the 338-high panel.
constexpr int kRowTop = 25, kRowStep = 31;

QLabel *RowLabel(QWidget *parent, const QRect &r, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFont(GameFont(QStringLiteral("DejaVu Sans"), 11, false));
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    l->setPalette(pal);
    return l;
}

}  // namespace

TTopTenView::TTopTenView(TBookFormEx *destForm, const QString &dataFolder)
    : TCustomResultView(destForm), TopTen(dataFolder)
{
    Name = QStringLiteral("TopTen");
    // During a forced exit the list's lock retry question is never asked, and a refused lock
    // simply fails.
    TopTen.QuestionsAllowed = [this] { return !(VDestForm && VDestForm->ForcedExit()); };
}

TTopTenView::~TTopTenView()
{
    if (Active)
        CloseQuietly();
}

void TTopTenView::Load()
{
    TCustomResultView::Load();
    SetTitle(T(613));
    m_form = std::make_unique<QWidget>();
    ListPanel = new QWidget(m_form.get());
    ListPanel->setObjectName(QStringLiteral("ListPanel"));
    // The list spans the open book like a spread: places and names on the left page, points
    // and dates on the right, nothing over the fold (page x 385..405, here 371..391).
    ListPanel->setGeometry(0, 30, 762, 338);
    for (int i = 0; i < 10; ++i) {
        const int y = kRowTop + kRowStep * i;
        // Only ten rows exist, whatever the list's MaxRecords is, so only places 1..10 can show or
        // take a name.
        RowLabel(ListPanel, QRect(150, y, 34, 24), Qt::AlignRight)->setText(QStringLiteral("%1.").arg(i + 1));
        NameList[size_t(i)] = RowLabel(ListPanel, QRect(192, y, 170, 24), Qt::AlignLeft);
        PointsList[size_t(i)] = RowLabel(ListPanel, QRect(400, y, 80, 24), Qt::AlignRight);
        DateList[size_t(i)] = RowLabel(ListPanel, QRect(496, y, 120, 24), Qt::AlignLeft);
    }
    NameBox = new QLineEdit(ListPanel);
    NameBox->setObjectName(QStringLiteral("NameBox"));
    // Matches the file's 128-unit name field; CutName still trims anything longer when saving.
    NameBox->setMaxLength(TtopTen::kNameUnits);
    NameBox->hide();
    SetUpList();
    if (ResultPanel)
        MoveControl(ListPanel, ResultPanel, 0, 0);
    if (VDestForm)
        VDestForm->captureBook(1);
    // Focus goes to the box only when a place was reached; otherwise the book keeps its key
    // target.
    if (m_boxShown && NameBox->isEnabled())
        NameBox->setFocus();
    // Typed characters go into the name box wherever the focus is, once (the book resends keys
    // to a focused box only when nobody took them).
    if (VDestForm)
        VDestForm->OnKeyPress = [this](QChar &key) {
            if (!m_boxShown || !NameBox)
                return;
            // Backspace and printable characters go to the box. Enter and other control keys pass
            // on untouched, so ShortCutKey still sees Enter.
            if (key == u'\b')
                NameBox->backspace();
            else if (key >= u' ')
                NameBox->insert(QString(key));
            else
                return;
            // Clearing the key marks it taken, so the book does not send it to the focused box a
            // second time.
            key = QChar();
        };
}

void TTopTenView::SetUpList()
{
    // Without a list name, nothing loads and the rows keep their empty text.
    if (TopTenName.isEmpty())
        return;
    // Only a list that is not there gets the defaults written; one that could not be read
    // shows them but keeps its file.
    if (TopTen.LoadTop10List(TopTenName) == -1 && Writes)
        TopTen.SaveTop10List(10);
    // The score is added to the in-memory list only, to show where it lands. The file is not
    // written until ConfirmName reloads it under the exclusive lock.
    Place = ResultItem ? TopTen.addToTop10List(ResultItem->Score, Name) : 0;
    FillRows();
    // A place past 10, possible when the file holds more entries, gets no box.
    m_boxShown = Place >= 1 && Place <= 10;
    for (QLabel *row : NameList)
        row->show();
    if (m_boxShown) {
        // The box takes the place of its row's name.
        QLabel *row = NameList[size_t(Place - 1)];
        row->hide();
        // The box is 4 px above its row and 6 px taller, so the edit frame fits around the row's
        // text height.
        NameBox->setGeometry(row->x(), row->y() - 4, row->width(), row->height() + 6);
        NameBox->setText(Name);
        NameBox->selectAll();
        NameBox->setEnabled(true);
        NameBox->show();
    } else {
        NameBox->hide();
    }
    emit ListChanged();
}

void TTopTenView::FillRows()
{
    for (int i = 0; i < 10; ++i) {
        const TtopTable &e = TopTen.TopTableList[size_t(i)];
        // Places past MaxRecords stay blank rather than showing leftover entries.
        const bool used = i < TopTen.MaxRecords;
        NameList[size_t(i)]->setText(used ? e.Name : QString());
        PointsList[size_t(i)]->setText(used ? QString::number(e.Score) : QString());
        DateList[size_t(i)]->setText(used ? QLocale().toString(DayCountToDateTime(e.Date).date(), QLocale::ShortFormat)
                                          : QString());
    }
}

bool TTopTenView::ConfirmName()
{
    if (!m_boxShown || !ResultItem)
        return false;
    // Cleared first, so a second call (Enter, then Unload) returns false without entering the name
    // again.
    m_boxShown = false;
    const QString typed = NameBox->text();
    const QString name = typed.isEmpty() ? T(137) : typed;
    if (Writes) {
        const TtopTen::Confirmed done = TopTen.ConfirmScore(TopTenName, ResultItem->Score, name);
        Place = done.place;
        Written = done.written;
    } else {
        TopTen.LoadTop10List(TopTenName);
        Place = TopTen.addToTop10List(ResultItem->Score, name);
    }
    NameBox->hide();
    for (QLabel *row : NameList)
        row->show();
    FillRows();
    if (VDestForm)
        VDestForm->KeyTarget()->setFocus();
    emit ListChanged();
    return Written;
}

void TTopTenView::ShortCutKey(int key, bool &handled)
{
    // Enter confirms the name only while the box shows; the next Enter reaches the base view,
    // which leaves.
    if (!handled && key == 13 && m_boxShown) {
        ConfirmName();
        handled = true;
        return;
    }
    TCustomResultView::ShortCutKey(key, handled);
}

void TTopTenView::Unload()
{
    // The key hook is removed first, so no key reaches the box while the view is taken down.
    if (VDestForm)
        VDestForm->OnKeyPress = nullptr;
    // Leaving by OK without Enter still enters the name; after a confirm this returns at once.
    ConfirmName();
    TCustomResultView::Unload();
    // The form goes after the base Unload; the QPointer rows and box then read null.
    m_form.reset();
}

}  // namespace kv
