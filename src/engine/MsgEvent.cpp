/*
 * Builds the two message pages a course can show: plain text with an optional picture ("MESSAGE")
 * and an HTML page ("HTMLMESSAGE"). The constructor lays out the shared message panel once.
 * CreateEvent reads the alignment and mode parameters, and Load fills the panel and then moves its
 * contents into the book. Pictures are looked up only inside the installation, and HTML pages only
 * inside the confinement root of the installation and course paths. The HTML page uses
 * TPageBrowser, which decodes each file by BOM, meta charset or code page, can add a dark style
 * block, loads images and linked pages only through LocalFile, and leaves link clicks to
 * HotSpotClick.
 */
#include "MsgEvent.h"

#include "BookLayout.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "DrillEnv.h"
#include "DrillRegistry.h"
#include "Eventstg.h"
#include "PathResolver.h"
#include "Services.h"
#include "StageWidgets.h"
#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTextDocument>

namespace kv {

namespace {

// Top edge, in panel coordinates, of both halves LayoutMessagePage hands out; pictures and text
// start level here.
constexpr int kTextTop = 80;
// The text ends above the page's Exit.
constexpr int kTextHeight = 370;
// Pictures stay above the white band with the buttons (461) and the page's Exit.
constexpr int kPictureBottom = kTextTop + kTextHeight;

// Inserted by WithDarkStyle into every page and subpage shown while the book is dark.
const char *const kDarkStyle =
    "<style>body { background-color: #2B2B2B; color: #FFFFFF; }a { color: #FF8080; }"
    "a:visited { color: #CC66CC; }a:hover { color: #FFCC80; }table { border-color: #666666; }"
    "td, th { border-color: #666666; }</style>";

// Returns s unchanged when it already fits; otherwise it scales keeping the aspect ratio, e.g.
// 800×600 into 400×370 gives 400×300. std::max keeps a zero or negative bound from reaching
// QSize::scaled.
QSize FitInside(QSize s, int maxW, int maxH)
{
    if (s.width() <= maxW && s.height() <= maxH)
        return s;
    return s.scaled(std::max(1, maxW), std::max(1, maxH), Qt::KeepAspectRatio);
}

// A picture of any format, whatever its name says.
QImage ReadPicture(const QString &path)
{
    // The bytes, not the suffix, decide the format, so a PNG named .jpg still loads; a failed read
    // returns a null image.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// Given back for an image that can't be found or read, so the page keeps its flow and shows
// nothing in that spot.
QImage Transparent()
{
    QImage img(1, 1, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}


}  // namespace

// Without a picture the text takes the left half and r.picture stays an empty rect. A fitted
// picture is centred across its half: 300 wide in a half 380 wide, it starts 40 to the right of
// the half's x.
MessagePageLayout LayoutMessagePage(QSize pictureSize, bool pictureLeft)
{
    // The picture on its half of the book, fitted and centred; the text on the other half (the
    // left one when there is no picture). Places are the panel's, the page's less 6.
    const QRect left(page::LeftHalf.x() - 6, kTextTop, page::LeftHalf.width(), kTextHeight);
    const QRect right(page::RightHalf.x() - 6, kTextTop, page::RightHalf.width(), kTextHeight);
    MessagePageLayout r;
    if (pictureSize.isEmpty()) {
        r.text = left;
        return r;
    }
    const QRect &half = pictureLeft ? left : right;
    // The height bound kPictureBottom - kTextTop equals kTextHeight, so a picture never reaches
    // below the text area.
    const QSize pic = FitInside(pictureSize, half.width(), kPictureBottom - kTextTop);
    r.picture = QRect(QPoint(half.x() + (half.width() - pic.width()) / 2, kTextTop), pic);
    r.text = pictureLeft ? right : left;
    return r;
}

// Empty for a single page or an index outside 1..total; index 2, total 5 and of " of " give "2 of
// 5".
QString PageNumberText(int index, int total, const QString &of)
{
    if (total < 2 || index < 1 || index > total)
        return {};
    return QString::number(index) + of + QString::number(total);
}

// Tries, in order, a byte order mark, a meta charset and finally the single-byte code page; a BOM
// is cut off before decoding.
QString DecodeHtmlPage(const QByteArray &bytes)
{
    int bom = 0;
    if (const auto enc = BomEncoding(bytes, &bom))
        return DecodeText(QByteArrayView(bytes).sliced(bom), *enc);
    // The charset of a meta tag near the top: <meta charset="x"> or content="...; charset=x".
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_.:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first 2048 bytes are searched; reading them as Latin-1 maps each byte to one
    // character, so the ASCII tag is found whatever the page's encoding.
    const QString head = QString::fromLatin1(bytes.left(2048));
    const auto m = meta.match(head);
    if (m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        // These Western single-byte names skip QStringDecoder and drop to DecodeCodePage at the
        // end.
        static const QStringList codePage = {"windows-1252", "cp1252", "iso-8859-1", "latin1",
                                             "iso8859-1",    "us-ascii", "ascii"};
        if (!codePage.contains(name)) {
            QStringDecoder dec(name.toLatin1().constData());
            // An unknown charset name gives an invalid decoder and a decode with errors is
            // discarded; both fall back to the code page.
            if (dec.isValid()) {
                const QString text = dec.decode(bytes);
                if (!dec.hasError())
                    return text;
            }
        }
    }
    return DecodeCodePage(bytes);
}

// Searches a lower-case copy and inserts into the original at the same index. Only a bare "<head>"
// or "<html>" matches: "<html lang=...>" has no exact match and the whole text gets wrapped. The 6
// is the length of either tag.
QString WithDarkStyle(const QString &html)
{
    const QString block = QString::fromLatin1(kDarkStyle);
    const QString lower = html.toLower();
    if (const int i = lower.indexOf(QLatin1String("<head>")); i >= 0)
        return QString(html).insert(i + 6, block);
    if (const int i = lower.indexOf(QLatin1String("<html>")); i >= 0)
        return QString(html).replace(i, 6, QStringLiteral("<html><head>") + block + QStringLiteral("</head>"));
    // Our viewer applies a body style only to a body inside an html element.
    return QStringLiteral("<html><head>") + block + QStringLiteral("</head><body>") + html
           + QStringLiteral("</body></html>");
}

LinkAction ClassifyLink(const QString &target)
{
    const int colon = target.indexOf(u':');
    // No scheme, or a drive letter before the colon.
    if (colon < 0 || colon <= 1)
        return LinkAction::Local;
    const QString scheme = target.left(colon).trimmed().toLower();
    if (scheme == QLatin1String("file"))
        return LinkAction::Local;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return LinkAction::Shell;
    return LinkAction::Ignore;
}

// ---- TPageBrowser ----

TPageBrowser::TPageBrowser(const QString &installRoot, QWidget *parent)
    : QTextBrowser(parent), m_root(QFileInfo(installRoot).absoluteFilePath())
{
    setObjectName(QStringLiteral("htmlmessage"));
    // With opening off, the browser only emits anchorClicked and never navigates by itself;
    // HotSpotClick decides every link.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
    document()->setDefaultFont(f);
}

// Strips a file: scheme and any fragment, rejects foreign absolute paths and resolves relative
// names against the current page's folder, or the root before any page. The answer is a canonical
// path of an existing regular file inside the canonical root, otherwise empty.
QString TPageBrowser::LocalFile(const QString &name) const
{
    QString path = name;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    const int cut = path.indexOf(u'#');
    if (cut >= 0)
        path.truncate(cut);
    if (path.isEmpty() || PathResolver::IsForeignAbsolute(path))
        return {};
    const QString base = m_page.isEmpty() ? m_root : QFileInfo(m_page).absolutePath();
    QString found;
    if (QFileInfo(path).isAbsolute()) {
        if (!QFileInfo::exists(path))
            return {};
        found = path;
    } else if (!PathResolver::Find(base, path, &found)) {
        return {};
    }
    const QFileInfo fi(found);
    // canonicalFilePath resolves links and ".." and is empty for a missing file, so IsInside
    // compares real locations only.
    const QString real = fi.canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (!fi.isFile() || real.isEmpty() || root.isEmpty() || !PathResolver::IsInside(root, real))
        return {};
    return real;
}

// Checks confinement again on the given path before reading, and returns false without touching
// the current page when the check or the open fails.
bool TPageBrowser::ShowPage(const QString &file, bool dark)
{
    const QFileInfo fi(file);
    const QString real = fi.canonicalFilePath();
    const QString root = QFileInfo(m_root).canonicalFilePath();
    if (real.isEmpty() || root.isEmpty() || !PathResolver::IsInside(root, real))
        return false;
    QFile f(real);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString html = DecodeHtmlPage(f.readAll());
    if (dark)
        html = WithDarkStyle(html);
    // loadResource resolves the page's images and subpages through LocalFile and m_dark, so the
    // page and mode are stored before setHtml.
    m_page = real;
    m_dark = dark;
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(real).absolutePath() + u'/'));
    setHtml(html);
    return true;
}

// Names with a scheme other than file give an empty string here, so nothing is fetched from the
// network. Images fall back to the transparent pixel; other missing resources give an empty
// QVariant; HTML is decoded and styled like a page; anything else returns raw bytes.
QVariant TPageBrowser::loadResource(int type, const QUrl &name)
{
    // Only files of the installation; nothing from the network.
    const QString local = name.isLocalFile() ? name.toLocalFile()
                          : name.scheme().isEmpty() ? name.toString(QUrl::RemoveFragment)
                                                    : QString();
    const QString file = local.isEmpty() ? QString() : LocalFile(local);
    if (type == QTextDocument::ImageResource) {
        if (!file.isEmpty()) {
            const QImage img = ReadPicture(file);
            // The page has half the book: a wider picture is scaled to the text's width.
            const int room = viewport()->width() - 2 * int(document()->documentMargin()) - 4;
            if (!img.isNull())
                return room > 0 && img.width() > room ? img.scaledToWidth(room, Qt::SmoothTransformation) : img;
        }
        return Transparent();
    }
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (type == QTextDocument::HtmlResource)
        return m_dark ? WithDarkStyle(DecodeHtmlPage(bytes)) : DecodeHtmlPage(bytes);
    return bytes;
}

// ---- TMessageEvent ----

TMessageEvent::TMessageEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TEvent(book, env, measure)
{
    QWidget *panel = EventsStg->MessagePanel;
    // Fixed panel size; MoveMessagePanel later moves its contents into the book offset by 6, 6.
    panel->setGeometry(0, 0, 778, 528);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, BgrColor(0xFFF6F3));
    panel->setPalette(pal);

    TopshadingMsg = new QWidget(panel);
    TopshadingMsg->setObjectName(QStringLiteral("TopshadingMsg"));
    // The negative offsets let the gradient run past the panel's left and top edges.
    TopshadingMsg->setGeometry(-12, -8, 790, 52);
    TopshadingMsg->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3f6a8a, stop:1 #2a4a63);"));

    auto *band = new QWidget(panel);
    band->setObjectName(QStringLiteral("MessageButtonBand"));
    // Created after the buttons, so it would stack above them; the raise calls at the end bring
    // the buttons and page label back on top.
    band->setGeometry(0, 461, 785, 91);
    band->setProperty(page::Decoration, true);
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);

    MessageImg = new QLabel(panel);
    MessageImg->setObjectName(QStringLiteral("MessageImg"));
    // Zero size until PlaceTextAndPicture gives it the rect from LayoutMessagePage; scaled
    // contents stretch the pixmap to that rect.
    MessageImg->setGeometry(30, 49, 0, 0);
    MessageImg->setScaledContents(true);

    MessageTextBox = new QScrollArea(panel);
    MessageTextBox->setObjectName(QStringLiteral("MessageTextBox"));
    MessageTextBox->setGeometry(228, 48, 261, 381);
    MessageTextBox->setFrameShape(QFrame::NoFrame);
    MessageTextBox->setWidgetResizable(true);
    MessageTextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MessageTextBox->viewport()->setAutoFillBackground(false);
    // A plain label: it shows the page below it, where a translucent one inside the scroll area
    // would keep whatever the backing store held (black in a fresh one). Its font is set when
    // the text is placed.
    MessageText = stage::Make<QLabel>(nullptr, "MessageText", {0, 0, 261, 381});
    MessageText->setWordWrap(true);
    MessageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so markup in the course text is shown literally.
    MessageText->setTextFormat(Qt::PlainText);
    MessageTextBox->setWidget(MessageText);

    MessageTitleLbl = stage::Label(panel, "MessageTitleLbl", {page::LeftHalf.x() - 6, 2, page::LeftHalf.width(), 40}, 28);
    QPalette titlePal = MessageTitleLbl->palette();
    titlePal.setColor(QPalette::WindowText, Qt::white);
    MessageTitleLbl->setPalette(titlePal);

    MessagePageLbl = stage::Label(panel, "MessagePageLbl", {page::RightHalf.x() - 6, 487, 170, 25}, 21);
    MessagePageLbl->setAlignment(Qt::AlignCenter);
    QPalette pagePal = MessagePageLbl->palette();
    pagePal.setColor(QPalette::WindowText, Qt::black);
    MessagePageLbl->setPalette(pagePal);

    EventsStg->MessageNextBtn->setGeometry(584, 484, 180, 34);
    // Clear of the page's Exit at the bottom left.
    EventsStg->MessageCancelBtn->setGeometry(116, 484, 180, 34);
    EventsStg->MessageNextBtn->raise();
    EventsStg->MessageCancelBtn->raise();
    MessagePageLbl->raise();
}

// Parameter 6 "LEFT" puts the picture on the left half and parameter 7 "VARDOLIN" sets ActionMode
// 1; any other or missing value leaves 0.
void TMessageEvent::CreateEvent(const QString &paramString)
{
    TEvent::CreateEvent(paramString);
    ActionMode = 0;
    Alignment = 0;
    if (ParamList.size() > 6)
        Alignment = ParamList[6].trimmed().toUpper() == QLatin1String("LEFT") ? 1 : 0;
    if (ParamList.size() > 7)
        ActionMode = ParamList[7].trimmed().toUpper() == QLatin1String("VARDOLIN") ? 1 : 0;
}

// The pixmap loaded in Load decides the layout; with none the picture label is hidden and the text
// takes the left half.
void TMessageEvent::PlaceTextAndPicture()
{
    MessageText->setText(Text);
    QFont f = MessageText->font();
    f.setPointSize(12);
    MessageText->setFont(f);
    const QPixmap pic = MessageImg->pixmap();
    const MessagePageLayout l = LayoutMessagePage(pic.isNull() ? QSize() : pic.size(), Alignment == 1);
    if (pic.isNull())
        MessageImg->hide();
    else
        MessageImg->setGeometry(l.picture);
    MessageTextBox->setGeometry(l.text);
}

// The event mode becomes emEnd even when there is no destination form.
void TMessageEvent::MoveMessagePanel()
{
    if (VDestForm) {
        MoveContents(EventsStg->MessagePanel, VDestForm->Book, 6, 6);
        // The page's Exit stays above the band at the bottom.
        VDestForm->ControlsToFront();
    }
    vEventMode = TEventMode::emEnd;
}

void TMessageEvent::Load()
{
    TEvent::Load();
    MessageImg->clear();
    // Parameter 5 names a picture searched only inside the installation. A refused path is
    // reported with code -501; a picture that simply isn't found or won't decode is skipped
    // silently.
    if (ParamList.size() > 5 && !ParamList[5].trimmed().isEmpty()) {
        QString found, refused;
        const QString root = m_env.InstallPath();
        if (PathResolver::FindConfined(root, root, ParamList[5].trimmed(), &found, &refused)) {
            const QImage img = ReadPicture(found);
            if (!img.isNull()) {
                MessageImg->setPixmap(QPixmap::fromImage(img));
                MessageImg->show();
            }
        } else if (!refused.isEmpty()) {
            ReportError(-501, QStringLiteral("Picture ") + ParamList[5].trimmed() + QStringLiteral(" not shown: ") + refused);
        }
    }
    MessagePageLbl->clear();
    // Parameter 4 is the title, blank when absent.
    MessageTitleLbl->setText(ParamList.size() >= 5 ? ParamList[4] : QString());
    EventsStg->MessageNextBtn->setText(T(603));
    EventsStg->MessageCancelBtn->setText(T(722));
    PlaceTextAndPicture();
    MoveMessagePanel();
}

void TMessageEvent::Unload()
{
    // The result is marked started with format "STD" before the base class unloads.
    if (ResultItem) {
        ResultItem->Started = true;
        ResultItem->DataFormat = QStringLiteral("STD");
    }
    TEvent::Unload();
}

// ---- THTMLMessageEvent ----

void THTMLMessageEvent::Load()
{
    TEvent::Load();
    const bool dark = VDestForm && VDestForm->DarkMode();
    MessageImg->clear();
    MessageImg->hide();
    // A new browser is made on every Load, parented to the message panel.
    htmlmessage = new TPageBrowser(m_env.InstallPath(), EventsStg->MessagePanel);
    QPalette pal = htmlmessage->palette();
    if (dark) {
        pal.setColor(QPalette::Base, BgrColor(0x2B2B2B));
        pal.setColor(QPalette::Text, BgrColor(0xFFFFFF));
        pal.setColor(QPalette::Link, BgrColor(0xFF8080));
        pal.setColor(QPalette::LinkVisited, BgrColor(0xCC66CC));
        htmlmessage->setFrameShape(QFrame::Box);
    } else {
        pal.setColor(QPalette::Base, Qt::white);
    }
    htmlmessage->setPalette(pal);
    connect(htmlmessage, &QTextBrowser::anchorClicked, this, [this](const QUrl &u) { HotSpotClick(u); });

    const QString of = T(712);
    const QString number = PageNumberText(indexnumber, totaleventcount, of);
    MessagePageLbl->setText(number);
    MessagePageLbl->setVisible(!number.isEmpty());
    // The last page of the series labels Next with text 1692 instead of 603.
    EventsStg->MessageNextBtn->setText(indexnumber == totaleventcount ? T(1692) : T(603));
    EventsStg->MessageCancelBtn->setText(T(722));

    // The left half of the book, above the page's Exit.
    htmlmessage->setGeometry(page::LeftHalf.x() - 6, 50, page::LeftHalf.width(), 400);

    const QString page = ParamList.size() > 3 ? ParamList[3].trimmed() : QString();
    bool shown = false;
    // Web pages are not fetched: the page shows its address instead.
    if (!page.startsWith(QLatin1String("http"))) {
        QString found, refused;
        // The page is searched from the course path but must lie inside a root derived from both
        // the installation and course paths.
        const QString root = PathResolver::ConfinementRoot(m_env.InstallPath(), m_env.CrsPath());
        if (!page.isEmpty() && PathResolver::FindConfined(root, m_env.CrsPath(), page, &found, &refused))
            shown = htmlmessage->ShowPage(found, dark);
        else if (!refused.isEmpty())
            ReportError(-501, QStringLiteral("Page ") + page + QStringLiteral(" not shown: ") + refused);
    }
    htmlmessage->setVisible(shown);
    if (dark)
        TopshadingMsg->hide();
    MessageTitleLbl->setText(ParamList.size() > 4 ? ParamList[4] : QString());
    if (shown) {
        MessageTextBox->hide();
    } else {
        MessageTextBox->show();
        PlaceTextAndPicture();
    }
    MoveMessagePanel();
}

void THTMLMessageEvent::HotSpotClick(const QUrl &url)
{
    const QString target = url.toString();
    switch (ClassifyLink(target)) {
    case LinkAction::Shell:
        // Shell links open only while the setting "RemoveInternetLinks" is 0; a failed open is
        // reported with code -8001.
        if (m_env.Setting(QStringLiteral("RemoveInternetLinks"), 0) == 0 && !Dialogs().ShellOpen(target))
            ReportError(-8001, T(18));
        return;
    case LinkAction::Ignore:
        return;
    case LinkAction::Local:
        break;
    }
    if (!htmlmessage)
        return;
    // A bare fragment scrolls within the current page without loading anything.
    if (target.startsWith(u'#')) {
        htmlmessage->scrollToAnchor(target.mid(1));
        return;
    }
    const QString file = htmlmessage->LocalFile(target);
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Only .html and .htm files inside the root are followed; other local links do nothing.
    if (file.isEmpty() || (suffix != QLatin1String("html") && suffix != QLatin1String("htm")))
        return;
    // The fragment is scrolled to only after the new page loads, and the current dark mode is
    // applied to it.
    if (htmlmessage->ShowPage(file, VDestForm && VDestForm->DarkMode()) && url.hasFragment())
        htmlmessage->scrollToAnchor(url.fragment());
}

// Maps the keywords "MESSAGE" and "HTMLMESSAGE" to factories that build each event over the given
// book, environment and measure.
void RegisterMessagePages(DrillRegistry &registry)
{
    registry.Register(QStringLiteral("MESSAGE"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &m) {
        return std::make_unique<TMessageEvent>(book, env, m);
    });
    registry.Register(QStringLiteral("HTMLMESSAGE"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &m) {
        return std::make_unique<THTMLMessageEvent>(book, env, m);
    });
}

}  // namespace kv
