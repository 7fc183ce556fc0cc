/*
 * Checks a page of the book as it is currently shown. Collect walks the widget tree under
 * book.Book, skips hidden widgets, windows, widgets marked as decoration and the fixed frame
 * widgets, and gathers the leaf controls that draw something along with the opaque panels and the
 * panel each control sits on. BookLayoutFaults then tests every gathered control against the fold
 * band, the inner page rectangle, the menu panel, text clipping and overlap with other controls on
 * the same panel. After that it gathers and checks the menu's own items on their own.
 */
#include "BookLayout.h"

#include "UBookForm.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

namespace kv {

namespace {

struct Control {
    QWidget *w = nullptr;
    // Held in book.Book's coordinates whatever the nesting depth, so any two rectangles can be
    // compared directly.
    QRect r;
    // The opaque panel the control lies on (null: the page itself). A panel with its own
    // background may cover what lies beneath it, so only controls on one panel must not meet.
    const QWidget *layer = nullptr;
    // True for an opaque container; such panels are left out of the overlap test on both sides of
    // a pair.
    bool panel = false;
};

// Falls back to the class name, so two unnamed controls of one class show up with the same name in
// a fault.
QString NameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Widgets of these classes count as one control and their inner child widgets are not walked.
bool IsLeafClass(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QLineEdit *>(w);
}

// A leaf that puts something on the page: a plain QWidget without a background draws nothing,
// and neither does a label without text or picture.
bool Shows(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return !l->text().isEmpty() || !l->pixmap().isNull();
    // Only the exact class QWidget is tested, so any subclass counts as drawing something.
    if (qstrcmp(w->metaObject()->className(), "QWidget") == 0)
        return w->autoFillBackground();
    return true;
}

// Looks at direct children only; a container whose children are all hidden is treated as a leaf.
bool HasShownChild(const QWidget *w)
{
    for (const QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!c->isHidden() && !c->isWindow())
            return true;
    return false;
}

void Collect(const TBookFormEx &book, QWidget *parent, const QWidget *layer, std::vector<Control> &out)
{
    const QWidget *decorations[] = {book.TitleLbl,  book.TitleShadingPic, book.LeftFrame, book.RightFrame,
                                    book.TopFrame,  book.BottomFrame,     book.MenuPanel, book.MenuLogo,
                                    book.MenuPic};
    for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w->isWindow() || w->property(page::Decoration).toBool()
            || std::find(std::begin(decorations), std::end(decorations), w) != std::end(decorations))
            continue;
        // Mapping to book.Book rather than to the parent keeps rectangles from different nesting
        // levels comparable.
        const QRect r(w->mapTo(book.Book, QPoint(0, 0)), w->size());
        // Zero-sized widgets take no room and are neither reported nor walked.
        if (r.isEmpty())
            continue;
        if (IsLeafClass(w) || !HasShownChild(w)) {
            if (Shows(w))
                out.push_back({w, r, layer, false});
            continue;
        }
        // An opaque container is recorded as a panel and becomes the layer for everything beneath
        // it. A transparent one records nothing and passes its own layer on down.
        if (w->autoFillBackground()) {
            out.push_back({w, r, layer, true});
            Collect(book, w, w, out);
        } else {
            Collect(book, w, layer, out);
        }
    }
}

// Removes lone mnemonic ampersands and turns "&&" into a single "&". The placeholder stops the
// doubled one from being removed: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01
// Quit", then "Save & Quit".
QString Mnemonicless(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Measures the text as it would be drawn. Buttons allow 8 pixels of frame, so a widest line of 92
// fits in width 100 but not in 99. Labels allow 1 pixel of height, and word-wrapped labels are
// measured through heightForWidth. Rich-text labels and every other class are never reported.
bool ClipsText(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return false;
        const QFontMetrics fm(b->font());
        int widest = 0;
        const QStringList lines = Mnemonicless(b->text()).split(u'\n');
        for (const QString &line : lines)
            widest = std::max(widest, fm.horizontalAdvance(line));
        // Room for the button's frame on either side.
        return widest + 8 > b->width() || int(lines.size()) * fm.height() > b->height();
    }
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            return false;
        if (l->wordWrap())
            return l->heightForWidth(l->width()) > l->height() + 1;
        const QFontMetrics fm(l->font());
        const QStringList lines = l->text().split(u'\n');
        for (const QString &line : lines)
            if (fm.horizontalAdvance(line) > l->width())
                return true;
        return int(lines.size()) * fm.height() > l->height() + 1;
    }
    return false;
}

}  // namespace

QStringList BookLayoutFaults(const TBookFormEx &book)
{
    std::vector<Control> controls;
    Collect(book, book.Book, nullptr, controls);
    QStringList faults;
    // A band 2 × Gutter wide centred on the fold (x 385 to 404) that runs the full height of the
    // book.
    const QRect fold(page::Fold - page::Gutter, 0, 2 * page::Gutter, TBookFormEx::BookHeight);
    // The page less 6 pixels on each side; a control that comes within 6 pixels of an edge counts
    // as leaving the page.
    const QRect inside(6, 6, TBookFormEx::BookWidth - 12, TBookFormEx::BookHeight - 12);
    const bool menu = !book.MenuPanel->isHidden();
    const QRect menuRect = book.MenuPanel->geometry();
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control &c = controls[i];
        const QString name = NameOf(c.w);
        if (c.r.intersects(fold))
            faults << name + QStringLiteral(": crosses the fold");
        if (!inside.contains(c.r))
            faults << name + QStringLiteral(": leaves the page");
        // Only controls lying directly on the page are reported; anything on an opaque panel is
        // taken to be drawn above the menu.
        if (menu && c.layer == nullptr && c.r.intersects(menuRect))
            faults << name + QStringLiteral(": lies under the menu");
        if (ClipsText(c.w))
            faults << name + QStringLiteral(": clips its text");
        // Each pair is tested once, and the fault is named after the control collected first.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &o = controls[j];
            // Controls on different panels may cover one another, and panels overlap their own
            // contents by design, so neither case is reported.
            if (o.layer != c.layer || c.panel || o.panel)
                continue;
            if (c.r.intersects(o.r))
                faults << name + QStringLiteral(": overlaps ") + NameOf(o.w);
        }
    }
    // Both Exit buttons showing while the menu is open is reported as a single fault.
    if (menu && !book.CloseBtn->isHidden() && !book.CloseBtn2->isHidden())
        faults << QStringLiteral("CloseBtn: a second Exit beside CloseBtn2");
    // The menu panel is one of the skipped decorations in the main pass, so its items are only
    // checked here, for clipping and mutual overlap.
    if (menu) {
        std::vector<Control> items;
        Collect(book, book.MenuPanel, nullptr, items);
        for (size_t i = 0; i < items.size(); ++i) {
            if (ClipsText(items[i].w))
                faults << NameOf(items[i].w) + QStringLiteral(": clips its text");
            for (size_t j = i + 1; j < items.size(); ++j)
                if (items[i].r.intersects(items[j].r))
                    faults << NameOf(items[i].w) + QStringLiteral(": overlaps ") + NameOf(items[j].w);
        }
    }
    return faults;
}

}  // namespace kv
