// Message pages: places of picture and text, page numbers, HTML decoding, the dark style,
// links, and pictures and pages confined to the installation.
#include "BookLayout.h"
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "Eventstg.h"
#include "MsgEvent.h"
#include "Services.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Encodes a solid red picture of the given size as PNG bytes in memory, so the fixture can write
// pictures whose exact size the layout expectations depend on.
QByteArray PngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// While an instance lives, the text source answers text number n with "<n>", so a caption such as
// "<603>" shows which numbered text the code asked for; the destructor clears the source again.
class TextNumbers {
public:
    TextNumbers() { SetTextSource([](int n) { return QStringLiteral("<%1>").arg(n); }); }
    ~TextNumbers() { SetTextSource(nullptr); }
};

}  // namespace

// The picture keeps to its half of the book and the text to the other (the left one without a
// picture); a picture too big for its half is scaled down, above the buttons.
TEST(MessageLayout, PictureAndTextPlaces)
{
    // Both halves are 369 by 370 starting at y 80. A picture narrower than its half is centred
    // across it: 100 pixels on the left gives 10 + (369 - 100) / 2 = 144 with integer division,
    // and 399 + 134 = 533 on the right. A 502 by 184 picture shrinks to 369 wide, and 184 * 369 /
    // 502 = 135.25 rounds down to 135 high.
    const QRect left(10, 80, 369, 370), right(399, 80, 369, 370);
    struct Case {
        QSize pic;
        bool left;
        QRect picture, text;
    } cases[] = {
        {{100, 80}, true, {144, 80, 100, 80}, right},
        {{100, 80}, false, {533, 80, 100, 80}, left},
        {{}, false, {}, left},
        {{}, true, {}, left},
        // The welcome page's 502 pixels shrink to the half's 369.
        {{502, 184}, true, {10, 80, 369, 135}, right},
        {{502, 184}, false, {399, 80, 369, 135}, left},
    };
    for (const Case &c : cases) {
        const MessagePageLayout l = LayoutMessagePage(c.pic, c.left);
        EXPECT_EQ(l.picture, c.picture) << c.pic.width() << (c.left ? " left" : " right");
        EXPECT_EQ(l.text, c.text) << c.pic.width() << (c.left ? " left" : " right");
    }
    // Pictures too tall or too wide must still fit inside their own half and end at or above y
    // 461, and the text always takes the other half.
    for (const QSize big : {QSize(200, 900), QSize(1600, 1200)}) {
        for (const bool onLeft : {true, false}) {
            const MessagePageLayout l = LayoutMessagePage(big, onLeft);
            EXPECT_TRUE((onLeft ? left : right).contains(l.picture)) << big.width() << onLeft;
            EXPECT_LE(l.picture.bottom(), 461);
            EXPECT_EQ(l.text, onLeft ? right : left);
        }
    }
}

// In these cases a number appears only when the index lies between 1 and the total and the total
// is above one.
TEST(MessageLayout, PageNumbers)
{
    struct Case {
        int index, total;
        const char *text;
    } cases[] = {
        {1, 2, "1 of 2"}, {2, 2, "2 of 2"}, {1, 1, ""}, {0, 0, ""},
        {5, 2, ""},  // a page later in the exercise is not one of the opening pages
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageNumberText(c.index, c.total, " of "), QLatin1String(c.text)) << c.index << "/" << c.total;
}

// With no meta charset the bytes are read as Windows-1252, so 0x93, 0x94 and 0x80 become curly
// quotes and the euro sign. A meta charset in either spelling, or a UTF-8 or UTF-16 byte order
// mark, overrides that, and the mark itself never survives as the first character.
TEST(HtmlPage, Decoding)
{
    struct Case {
        QByteArray bytes;
        QString contains;
    } cases[] = {
        {"<html><body>Caf\xE9</body></html>", QStringLiteral("Caf\u00E9")},  // no meta: Windows-1252
        {"<p>\x93quoted\x94 \x80</p>", QStringLiteral("\u201Cquoted\u201D \u20AC")},
        {"<meta charset=\"utf-8\"><p>Caf\xC3\xA9</p>", QStringLiteral("Caf\u00E9")},
        {"<META http-equiv=Content-Type content='text/html; charset=UTF-8'>\xC3\xA9", QStringLiteral("\u00E9")},
        {"<meta charset=\"windows-1252\">\xE9", QStringLiteral("\u00E9")},
        {"\xEF\xBB\xBF<p>\xC3\xA9</p>", QStringLiteral("<p>\u00E9</p>")},
        {QByteArray("\xFF\xFE<\0p\0>\0\xE9\0", 10), QStringLiteral("<p>\u00E9")},
    };
    for (const Case &c : cases) {
        const QString text = DecodeHtmlPage(c.bytes);
        EXPECT_TRUE(text.contains(c.contains)) << qPrintable(text);
        EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    }
}

TEST(HtmlPage, DarkStyleGoesIntoTheHead)
{
    // Dropping the six characters of "<head>" leaves only the inserted style block, which the
    // cases below expect right after the head tag.
    const QString style = WithDarkStyle("<head>").mid(6);
    ASSERT_TRUE(style.startsWith("<style>body { background-color: #2B2B2B;"));
    // An existing head tag in any case gets the style after its first occurrence only. Without a
    // head, one is added after the html tag, which is written in lower case. A bare fragment is
    // wrapped in a complete html, head and body.
    struct Case {
        QString page, expected;
    } cases[] = {
        {"<HTML><body>x</body></HTML>", "<html><head>" + style + "</head><body>x</body></HTML>"},
        {"<html><Head><title>t</title></head><head></head>", "<html><Head>" + style + "<title>t</title></head><head></head>"},
        {"<p>bare</p>", "<html><head>" + style + "</head><body><p>bare</p></body></html>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithDarkStyle(c.page), c.expected);
}

// Relative paths, fragments, drive paths and file: URLs in any letter case count as local. http,
// https and mailto in any case go to the shell, and every other scheme is ignored. Being local
// does not mean a page loads; the link test below shows file: and drive paths still stay on the
// current page.
TEST(HtmlPage, LinkKinds)
{
    struct Case {
        const char *target;
        LinkAction action;
    } cases[] = {
        {"page2.html", LinkAction::Local},
        {"#top", LinkAction::Local},
        {"sub/page.html#part", LinkAction::Local},
        {"C:\\pages\\a.html", LinkAction::Local},
        {"file:///etc/hostname", LinkAction::Local},
        {"FILE:page2.html", LinkAction::Local},
        {"http://example.org/", LinkAction::Shell},
        {"HTTPS://example.org/", LinkAction::Shell},
        {"mailto:someone@example.org", LinkAction::Shell},
        {"javascript:alert(1)", LinkAction::Ignore},
        {"ftp://example.org/x", LinkAction::Ignore},
        {"data:text/html,x", LinkAction::Ignore},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyLink(QString::fromUtf8(c.target)), c.action) << c.target;
}

// Builds a throwaway installation under tmp/inst with its lessons folder as the course path.
// outside.png and outside.html sit one level above the installation, so they must stay
// unreachable. one.html has no charset, contains a Windows-1252 byte and references one picture
// inside the installation and one outside it.
class MessagePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The installation is a subfolder so that tmp.path() itself counts as outside it.
        root = tmp.path() + "/inst";
        QDir().mkpath(root + "/lessons/pages");
        env.crsPath = root + "/lessons";
        kvtest::WriteBytes(root + "/wide.png", PngBytes(502, 184));
        kvtest::WriteBytes(root + "/small.png", PngBytes(100, 80));
        // A picture is decoded by its content, so this file must load as a picture despite its
        // extension.
        kvtest::WriteBytes(root + "/gifts.bmp", PngBytes(100, 80));  // named bmp, made as PNG
        kvtest::WriteBytes(root + "/broken.gif", "not a picture");
        kvtest::WriteBytes(tmp.path() + "/outside.png", PngBytes(100, 80));
        kvtest::WriteBytes(tmp.path() + "/outside.html", "<p>secret outside</p>");
        kvtest::WriteBytes(root + "/lessons/pages/one.html",
                           "<html><head><title>t</title></head><body><p>Caf\xE9 page one</p>"
                           "<img src=\"../../small.png\"><img src=\"../../../outside.png\"></body></html>");
        kvtest::WriteBytes(root + "/lessons/pages/two.html", "<p>page two</p>");
        kvtest::WriteBytes(root + "/lessons/pages/notes.txt", "plain notes");
        // The book has to be shown because isVisible on a child widget is only true when its
        // ancestors are shown.
        book.show();
    }
    // Each call uses a fresh registry and takes the keyword between "=" and the first ";". For
    // example "EVENT=MESSAGE;1;Hello;Title" gives "MESSAGE". The result item is attached before
    // the line is parsed.
    std::unique_ptr<TEvent> Make(const QString &line)
    {
        DrillRegistry registry;
        RegisterMessagePages(registry);
        const QString keyword = line.section(';', 0, 0).section('=', 1);
        auto d = registry.Make(keyword, &book, env, measure);
        d->ResultItem = &result;
        d->CreateEvent(line);
        return d;
    }
    // Widget positions are relative to book.Book, while the layout rectangles lie 6 pixels further
    // in on each axis, so this converts back to layout coordinates.
    static QPoint OnPage(const QWidget *w) { return w->pos() - QPoint(6, 6); }

    QTemporaryDir tmp;
    QString root;
    TBookFormEx book;
    kvtest::FakeDrillEnv env;
    kvtest::RecordingMeasure measure;
    DrillResult result;
    TextNumbers texts;
};

// A picture that is absent, missing, undecodable or outside the installation is hidden, and the
// text falls back to the left half. The placement word is matched in any case, and the upper-case
// GIFTS.BMP still finds gifts.bmp.
TEST_F(MessagePage, TextAndPicturePlacesOnThePage)
{
    kvtest::ExpectDialogs dialogs;
    struct Case {
        const char *line;
        QRect picture, text;
    } cases[] = {
        {"EVENT=MESSAGE;1;Hello;Title;small.png;left", {144, 80, 100, 80}, {399, 80, 369, 370}},
        {"EVENT=MESSAGE;1;Hello;Title;small.png", {533, 80, 100, 80}, {10, 80, 369, 370}},
        {"EVENT=MESSAGE;1;Hello;Title", {}, {10, 80, 369, 370}},
        {"EVENT=MESSAGE;1;Hello;Title;missing.png;left", {}, {10, 80, 369, 370}},
        {"EVENT=MESSAGE;1;Hello;Title;broken.gif;left", {}, {10, 80, 369, 370}},
        {"EVENT=MESSAGE;1;Hello;Title;../outside.png;left", {}, {10, 80, 369, 370}},
        // Decoded by content, whatever the name says.
        {"EVENT=MESSAGE;1;Hello;Title;GIFTS.BMP;left", {144, 80, 100, 80}, {399, 80, 369, 370}},
        // The welcome page: 502 pixels at the left, shrunk to the left half, the text beside.
        {"EVENT=MESSAGE;1;Hello;Title;wide.png;LEFT", {10, 80, 369, 135}, {399, 80, 369, 370}},
    };
    for (const Case &c : cases) {
        // A picture named outside the installation is left out, and the author is told why.
        if (QByteArray(c.line).contains("outside"))
            dialogs.ExpectMessage(QStringLiteral("Picture ../outside.png not shown: The file name"));
        auto d = Make(QString::fromUtf8(c.line));
        auto *page = static_cast<TMessageEvent *>(d.get());
        // Every test here requires Show to return false before it inspects the widgets.
        ASSERT_FALSE(d->Show());
        EXPECT_EQ(page->MessageTitleLbl->text(), "Title");
        EXPECT_EQ(page->MessageText->text(), "Hello");
        EXPECT_EQ(page->MessageTextBox->parentWidget(), book.Book);
        EXPECT_EQ(QRect(OnPage(page->MessageTextBox), page->MessageTextBox->size()), c.text) << c.line;
        if (c.picture.isNull()) {
            EXPECT_TRUE(page->MessageImg->isHidden()) << c.line;
        } else {
            EXPECT_TRUE(page->MessageImg->isVisible()) << c.line;
            EXPECT_EQ(QRect(OnPage(page->MessageImg), page->MessageImg->size()), c.picture) << c.line;
        }
        EXPECT_EQ(d->vEventMode, TEventMode::emEnd);
        // The Next caption is text 603 for a plain message page.
        EXPECT_EQ(page->EventsStg->MessageNextBtn->text(), "<603>");
        bool cancel = false;
        // Each page is closed before the next Make reuses the same book widgets.
        d->Close(cancel);
    }
}

// Next ends the page with crDone and Cancel ends it with crCancelAfterEnd. After Unload the shared
// result is marked started with data format "STD".
TEST_F(MessagePage, ButtonsAndKeysEndThePage)
{
    kvtest::ExpectDialogs dialogs;
    struct Case {
        const char *button;
        int result;
    } cases[] = {{"MessageNextBtn", crDone}, {"MessageCancelBtn", crCancelAfterEnd}};
    for (const Case &c : cases) {
        auto d = Make("EVENT=MESSAGE;1;Hello;Title");
        ASSERT_FALSE(d->Show());
        auto *b = book.Book->findChild<QPushButton *>(c.button);
        ASSERT_TRUE(b);
        b->click();
        EXPECT_EQ(d->CloseResult(), c.result);
        bool cancel = false;
        d->Close(cancel);
        d->Unload();
        EXPECT_TRUE(result.Started);
        EXPECT_EQ(result.DataFormat, "STD");
    }
}

TEST_F(MessagePage, HtmlPageNumbersAndNextCaption)
{
    kvtest::ExpectDialogs dialogs;
    struct Case {
        int index, total;
        const char *label;
        // The number label joins index and total with text 712. Next reads 1692 on the last
        // opening page, on a lone page and when there is no numbering. It stays 603 for index 5 of
        // 2, because that is not an opening page.
        const char *next;
    } cases[] = {
        {1, 2, "1<712>2", "<603>"}, {2, 2, "2<712>2", "<1692>"}, {1, 1, "", "<1692>"},
        {0, 0, "", "<1692>"},       {5, 2, "", "<603>"},
    };
    for (const Case &c : cases) {
        auto d = Make("EVENT=HTMLMESSAGE;1;pages/two.html;Two");
        d->indexnumber = c.index;
        d->totaleventcount = c.total;
        ASSERT_FALSE(d->Show());
        auto *page = static_cast<THTMLMessageEvent *>(d.get());
        EXPECT_EQ(page->MessagePageLbl->isVisible(), *c.label != 0) << c.index << "/" << c.total;
        if (*c.label) {
            EXPECT_EQ(page->MessagePageLbl->text(), QLatin1String(c.label));
        }
        EXPECT_EQ(page->EventsStg->MessageNextBtn->text(), QLatin1String(c.next)) << c.index << "/" << c.total;
        bool cancel = false;
        d->Close(cancel);
    }
}

// The browser takes the left half and the text box is hidden. Image paths resolve against the
// page's own folder, so ../../small.png from lessons/pages reaches inst/small.png.
TEST_F(MessagePage, HtmlPageDecodedWithPicturesFromTheInstallationOnly)
{
    kvtest::ExpectDialogs dialogs;
    auto d = Make("EVENT=HTMLMESSAGE;1;pages/one.html;One");
    ASSERT_FALSE(d->Show());
    auto *page = static_cast<THTMLMessageEvent *>(d.get());
    ASSERT_TRUE(page->htmlmessage);
    TPageBrowser &b = *page->htmlmessage;
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(page::LeftHalf.contains(b.geometry())) << b.x() << "," << b.width();
    EXPECT_TRUE(b.toPlainText().contains(QStringLiteral("Caf\u00E9 page one"))) << qPrintable(b.toPlainText());
    EXPECT_TRUE(page->MessageTextBox->isHidden());
    EXPECT_EQ(page->MessageTitleLbl->text(), "One");
    const QImage inside = b.loadResource(QTextDocument::ImageResource, QUrl("../../small.png")).value<QImage>();
    EXPECT_EQ(inside.size(), QSize(100, 80));
    // A refused image, whether outside the installation, on the web or missing, comes back as one
    // transparent pixel rather than an empty image.
    for (const char *refused : {"../../../outside.png", "http://example.org/a.png", "missing.png"}) {
        const QImage img = b.loadResource(QTextDocument::ImageResource, QUrl(refused)).value<QImage>();
        EXPECT_EQ(img.size(), QSize(1, 1)) << refused;
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << refused;
    }
    // An HTML page outside the installation yields an invalid value instead.
    EXPECT_FALSE(b.loadResource(QTextDocument::HtmlResource, QUrl("../../../outside.html")).isValid());
    bool cancel = false;
    d->Close(cancel);
}

// pageAfter is the page shown after the click, expected in lower case even for TWO.HTML#end.
// Non-HTML files, pages outside the installation, file: URLs and drive paths all leave one.html in
// place. Web and mail links go to the shell unless RemoveInternetLinks is set.
TEST_F(MessagePage, LinksOpenOnlyPagesOfTheInstallationAndWebLinksInTheShell)
{
    kvtest::ExpectDialogs dialogs;
    struct Case {
        const char *link;
        bool removeInternetLinks;
        const char *pageAfter;  // file name of the page shown afterwards
        int shellOpens;
    } cases[] = {
        {"two.html", false, "two.html", 0},
        {"TWO.HTML#end", false, "two.html", 0},
        {"notes.txt", false, "one.html", 0},
        {"../../../outside.html", false, "one.html", 0},
        {"file:///etc/hostname", false, "one.html", 0},
        {"C:\\pages\\two.html", false, "one.html", 0},
        {"https://example.org/", false, "one.html", 1},
        {"http://example.org/", false, "one.html", 1},
        {"mailto:a@example.org", false, "one.html", 1},
        {"https://example.org/", true, "one.html", 0},
        {"javascript:void(0)", false, "one.html", 0},
    };
    for (const Case &c : cases) {
        env.settings["RemoveInternetLinks"] = c.removeInternetLinks;
        auto d = Make("EVENT=HTMLMESSAGE;1;pages/one.html;One");
        ASSERT_FALSE(d->Show());
        auto *page = static_cast<THTMLMessageEvent *>(d.get());
        // Shell openings are counted as a difference because the dialogs object is shared across
        // cases.
        const int before = dialogs.CountShown(ScriptedDialogs::Box::Shell);
        // Emitting the signal directly stands for a click on the link.
        emit page->htmlmessage->anchorClicked(QUrl(QString::fromUtf8(c.link)));
        EXPECT_EQ(QFileInfo(page->htmlmessage->PageFile()).fileName(), QLatin1String(c.pageAfter)) << c.link;
        EXPECT_EQ(dialogs.CountShown(ScriptedDialogs::Box::Shell) - before, c.shellOpens) << c.link;
        // The page text must never show the contents of /etc/hostname, proving the file: link did
        // not load it.
        EXPECT_FALSE(page->htmlmessage->toPlainText().contains("hostname")) << c.link;
        bool cancel = false;
        d->Close(cancel);
    }
}

namespace {
// Records the shell request through the base class, then reports that the open failed.
class ShellFails : public kvtest::ExpectDialogs {
public:
    bool ShellOpen(const QString &target) override
    {
        ScriptedDialogs::ShellOpen(target);
        return false;
    }
};
}  // namespace

TEST_F(MessagePage, AShellFailureIsReported)
{
    ShellFails dialogs;
    // The failure must produce a message containing -8001, and no expected message may be left
    // unconsumed.
    dialogs.ExpectMessage("-8001");
    auto d = Make("EVENT=HTMLMESSAGE;1;pages/one.html;One");
    ASSERT_FALSE(d->Show());
    emit static_cast<THTMLMessageEvent *>(d.get())->htmlmessage->anchorClicked(QUrl("http://example.org/"));
    EXPECT_EQ(dialogs.Pending(), 0);
    bool cancel = false;
    d->Close(cancel);
}

// For a web address, a missing file or a page outside the installation, the browser stays hidden.
// The text box in the left half then shows the page name as plain text, and the outside case also
// warns.
TEST_F(MessagePage, HtmlPageFallsBackToText)
{
    kvtest::ExpectDialogs dialogs;
    struct Case {
        const char *page;
    } cases[] = {{"http://example.org/lesson.html"}, {"pages/missing.html"}, {"../../outside.html"}};
    for (const Case &c : cases) {
        if (QByteArray(c.page).contains("outside"))
            dialogs.ExpectMessage(QStringLiteral("Page ../../outside.html not shown: The file name"));
        auto d = Make(QStringLiteral("EVENT=HTMLMESSAGE;1;%1;Title").arg(QString::fromUtf8(c.page)));
        ASSERT_FALSE(d->Show());
        auto *page = static_cast<THTMLMessageEvent *>(d.get());
        EXPECT_TRUE(page->htmlmessage->isHidden()) << c.page;
        EXPECT_TRUE(page->MessageTextBox->isVisible()) << c.page;
        EXPECT_EQ(page->MessageText->text(), QString::fromUtf8(c.page));
        EXPECT_EQ(QRect(OnPage(page->MessageTextBox), page->MessageTextBox->size()), QRect(10, 80, 369, 370));
        bool cancel = false;
        d->Close(cancel);
    }
}

// In dark mode the top shading is hidden, and the inserted style block makes the body text white.
TEST_F(MessagePage, DarkBookStylesThePage)
{
    kvtest::ExpectDialogs dialogs;
    book.SetDarkMode(true);
    auto d = Make("EVENT=HTMLMESSAGE;1;pages/two.html;Two");
    ASSERT_FALSE(d->Show());
    auto *page = static_cast<THTMLMessageEvent *>(d.get());
    EXPECT_TRUE(page->TopshadingMsg->isHidden());
    // The style block sets the body colour: the first block's text is white.
    const QTextBlock block = page->htmlmessage->document()->firstBlock();
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(Qt::white));
    bool cancel = false;
    d->Close(cancel);
}

// Uses the shipped lessons rather than the temporary installation. The welcome text is loaded
// through a FILE: reference and its wide picture is scaled to the 369-pixel half. The text must
// end above the Next button, and the book must report no layout faults.
TEST(ShippedPages, WelcomeTextBelowItsWidePictureAndTheHomeRowPage)
{
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    book.show();
    kvtest::FakeDrillEnv env;
    env.crsPath = kvtest::DataPath("lessons");
    kvtest::RecordingMeasure measure;
    DrillRegistry registry;
    RegisterMessagePages(registry);

    auto welcome = registry.Make("MESSAGE", &book, env, measure);
    welcome->CreateEvent("EVENT=MESSAGE;1;FILE:en/welcome.txt;Welcome;homerow.png;left");
    ASSERT_FALSE(welcome->Show());
    auto *page = static_cast<TMessageEvent *>(welcome.get());
    EXPECT_TRUE(page->MessageImg->isVisible());
    EXPECT_EQ(page->MessageImg->width(), 369);
    EXPECT_FALSE(page->MessageText->text().isEmpty());
    EXPECT_EQ(page->MessageTextBox->width(), 369);
    EXPECT_LE(page->MessageTextBox->geometry().bottom(), page->EventsStg->MessageNextBtn->y());
    EXPECT_EQ(BookLayoutFaults(book), QStringList());
    bool cancel = false;
    welcome->Close(cancel);

    auto html = registry.Make("HTMLMESSAGE", &book, env, measure);
    html->CreateEvent("EVENT=HTMLMESSAGE;1;en/homerow.html;The home row");
    // Marking this page 2 of 2 makes it the last opening page.
    html->indexnumber = 2;
    html->totaleventcount = 2;
    ASSERT_FALSE(html->Show());
    auto *viewer = static_cast<THTMLMessageEvent *>(html.get())->htmlmessage.data();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->toPlainText().contains("Feel the small bumps"));
    const QImage keyboard = viewer->loadResource(QTextDocument::ImageResource, QUrl("keyboard.png")).value<QImage>();
    // The 502 pixels wide picture is scaled to the page's half.
    EXPECT_GT(keyboard.width(), 300);
    EXPECT_LE(keyboard.width(), viewer->viewport()->width());
    EXPECT_EQ(BookLayoutFaults(book), QStringList());
    // The cancel flag left over from the welcome page is passed in again.
    html->Close(cancel);
}
