// The page check: controls that cross the fold, meet, lie under the menu column or clip their
// text are named; a panel with its own background may cover the page beneath it.
#include "BookLayout.h"
#include "UBookForm.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// BookLayoutFaults names controls by object name, so each label gets one, and it is shown because
// only shown controls are laid out on the page.
QLabel *AddLabel(QWidget *parent, const char *name, const QRect &r, const QString &text = QStringLiteral("Text"))
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->show();
    return l;
}

// Each case builds controls on a fresh TBookFormEx and compares the whole list of faults, in
// order, with the one expected; an empty list means the page passes.
TEST(BookLayout, FaultsOfAPage)
{
    // A fault reads "name: what", as in a control that runs past the lower edge of the page being
    // reported as "Low: leaves the page".
    struct Case {
        const char *what;
        std::function<void(TBookFormEx &)> build;
        QStringList faults;
    } cases[] = {
        {"one control on each half", [](TBookFormEx &b) {
             // Left ends at x 320 and Right starts at 420, each clear of the fold between them; a
             // control spanning x 40 to 542, or one only reaching into the gutter, is reported as
             // crossing it.
             AddLabel(b.Book, "Left", {20, 100, 300, 30});
             AddLabel(b.Book, "Right", {420, 100, 300, 30});
         }, {}},
        {"across the fold", [](TBookFormEx &b) { AddLabel(b.Book, "Wide", {40, 100, 502, 30}); },
         {"Wide: crosses the fold"}},
        {"in the gutter", [](TBookFormEx &b) { AddLabel(b.Book, "Near", {300, 100, 90, 30}); },
         {"Near: crosses the fold"}},
        {"two controls meet", [](TBookFormEx &b) {
             // Hint covers y 100 to 130 and Instruction starts at 120, so they share ten rows; the
             // pair is reported once, under Hint's name.
             AddLabel(b.Book, "Hint", {20, 100, 300, 30});
             AddLabel(b.Book, "Instruction", {20, 120, 300, 30});
         }, {"Hint: overlaps Instruction"}},
        {"a control meets a page button", [](TBookFormEx &b) {
             // Enabling close shows the page's own Exit, CloseBtn2, and the label placed near the
             // bottom left meets it.
             b.SetCloseEnabled(true);
             AddLabel(b.Book, "Time", {40, 450, 100, 24});
         }, {"CloseBtn2: overlaps Time"}},
        {"a clipped caption", [](TBookFormEx &b) {
             auto *btn = new QPushButton(QStringLiteral("Start exercise"), b.Book);
             btn->setObjectName(QStringLiteral("Start"));
             // A 40-pixel-wide button is too narrow for its caption.
             btn->setGeometry(420, 100, 40, 30);
             btn->show();
         }, {"Start: clips its text"}},
        {"a clipped label", [](TBookFormEx &b) {
             AddLabel(b.Book, "Long", {20, 100, 60, 30}, QStringLiteral("Press Enter to continue."));
         }, {"Long: clips its text"}},
        {"a wrapped label with room", [](TBookFormEx &b) {
             // The same text as the clipped label fits once it wraps in a 200 by 60 box.
             AddLabel(b.Book, "Wrapped", {20, 100, 200, 60}, QStringLiteral("Press Enter to continue."))->setWordWrap(true);
         }, {}},
        {"off the page", [](TBookFormEx &b) { AddLabel(b.Book, "Low", {20, 530, 200, 30}); },
         {"Low: leaves the page"}},
        {"a panel with a background covers the page", [](TBookFormEx &b) {
             AddLabel(b.Book, "Words", {20, 100, 300, 60});
             auto *panel = new QWidget(b.Book);
             panel->setObjectName(QStringLiteral("EndMessage"));
             // The filled background makes the panel cover Words, so Words is not said to overlap
             // Press; the next case, without the background, reports the overlap.
             panel->setAutoFillBackground(true);
             panel->setGeometry(20, 90, 340, 120);
             AddLabel(panel, "Press", {10, 10, 300, 30});
             panel->show();
         }, {}},
        {"the same panel without its background", [](TBookFormEx &b) {
             AddLabel(b.Book, "Words", {20, 100, 300, 60});
             auto *panel = new QWidget(b.Book);
             panel->setGeometry(20, 90, 340, 120);
             AddLabel(panel, "Press", {10, 10, 300, 30});
             panel->show();
         }, {"Words: overlaps Press"}},
        {"the menu column and a control under it", [](TBookFormEx &b) {
             b.SetCloseEnabled(true);
             b.AddMenuItem(QStringLiteral("Lesson"), QStringLiteral("Lesson"));
             b.SetMenuVisible(true);
             // x 620 lies in the menu column once the column shows.
             AddLabel(b.Book, "Under", {620, 100, 120, 30});
         }, {"Under: lies under the menu"}},
        {"an empty menu column stays hidden, one Exit shows", [](TBookFormEx &b) {
             // With no menu item the column stays hidden, so the same spot is free and nothing is
             // reported.
             b.SetCloseEnabled(true);
             b.SetMenuVisible(true);
             AddLabel(b.Book, "Side", {620, 100, 120, 30});
         }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new book for each case keeps controls from one case out of the next.
        TBookFormEx book;
        book.show();
        c.build(book);
        EXPECT_EQ(BookLayoutFaults(book), c.faults);
    }
}

// The Exit the learner sees is one button: the menu column's when it shows, else the page's.
TEST(BookLayout, OneExitWhetherTheMenuShowsOrNot)
{
    TBookFormEx book;
    book.show();
    book.SetCloseEnabled(true);
    book.SetMenuVisible(true);
    // With no menu item the page's own Exit shows; adding the first item brings the menu column
    // with its Exit and hides the page's, and DestroyMenu brings it back.
    EXPECT_TRUE(book.CloseBtn2->isVisible());
    EXPECT_FALSE(book.MenuPanel->isVisible());
    book.AddMenuItem(QStringLiteral("Preview"), QStringLiteral("Preview"));
    EXPECT_TRUE(book.MenuPanel->isVisible());
    EXPECT_TRUE(book.CloseBtn->isVisible());
    EXPECT_FALSE(book.CloseBtn2->isVisible());
    book.DestroyMenu();
    EXPECT_TRUE(book.CloseBtn2->isVisible());
    EXPECT_TRUE(BookLayoutFaults(book).isEmpty()) << BookLayoutFaults(book).join("; ").toStdString();
}

// A long caption widens its page button instead of losing its ends; short ones keep their
// places.
TEST(BookLayout, PageButtonsGrowForTheirCaptions)
{
    TBookFormEx book;
    book.show();
    book.SetButtons(bbNext | bbCancel);
    // With short captions Cancel sits directly left of Next, each 80 wide.
    EXPECT_EQ(book.CancelBtn->geometry(), QRect(437, 460, 80, 70));
    EXPECT_EQ(book.NextBtn->geometry(), QRect(517, 460, 80, 70));
    book.NextBtn->setText(QStringLiteral("Übung starten"));
    book.CancelBtn->setText(QStringLiteral("Abbrechen"));
    book.CloseBtn2->setText(QStringLiteral("Beenden"));
    // SetButtons is called again after the captions change, and the buttons are laid out again for
    // them.
    book.SetButtons(bbNext | bbCancel);
    // After widening, Cancel still ends before Next begins.
    EXPECT_LE(book.CancelBtn->geometry().right(), book.NextBtn->x());
    EXPECT_EQ(book.CloseBtn2->x(), 24);
    // CloseBtn2 keeps its place at x 24 and grows to at least its caption's width plus 16.
    EXPECT_GE(book.CloseBtn2->width(), book.CloseBtn2->fontMetrics().horizontalAdvance("Beenden") + 16);
    EXPECT_TRUE(BookLayoutFaults(book).isEmpty()) << BookLayoutFaults(book).join("; ").toStdString();
}

}  // namespace
