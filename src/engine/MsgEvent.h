#pragma once
// Message pages: a title, a text and a picture ("MESSAGE"), or a title and an HTML page
// ("HTMLMESSAGE"). They take no typing, end as soon as they are shown and wait for Next or
// Cancel.
#include "Event.h"

#include <QPointer>
#include <QRect>
#include <QTextBrowser>
#include <QUrl>

class QLabel;
class QScrollArea;

namespace kv {

class DrillRegistry;

// "MESSAGE" and "HTMLMESSAGE".
void RegisterMessagePages(DrillRegistry &registry);

// Places of the picture and the text on the message panel (panel coordinates; the page shows
// them 6 pixels right and down). pictureSize is empty when there is no picture.
struct MessagePageLayout {
    QRect picture;
    QRect text;
};
MessagePageLayout LayoutMessagePage(QSize pictureSize, bool pictureLeft);

// The page number of an exercise's opening HTML pages ("2" + of + "5"); empty when the label
// is hidden: fewer than two opening pages, or a page that is not one of them.
QString PageNumberText(int index, int total, const QString &of);

// An HTML file's bytes as text: a byte-order mark, else the charset a meta tag names, else
// Windows-1252.
QString DecodeHtmlPage(const QByteArray &bytes);

// The page with the dark style block in its head (made when it has none).
QString WithDarkStyle(const QString &html);

enum class LinkAction { Local, Shell, Ignore };
// Local: a relative name, a drive path or a "file:" link; Shell: "http:", "https:" and
// "mailto:"; every other scheme is ignored.
LinkAction ClassifyLink(const QString &target);

// The HTML viewer: pages and pictures come only from files inside the installation; nothing
// is fetched from the network and no link is followed on its own.
class TPageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    TPageBrowser(const QString &installRoot, QWidget *parent = nullptr);

    // Shows an HTML file (decoded here; pictures relative to its folder). False when the
    // file is outside the installation or cannot be read; the view is then unchanged.
    bool ShowPage(const QString &file, bool dark);
    // The file a link or resource names (relative to the page shown), when it exists inside
    // the installation; empty otherwise.
    QString LocalFile(const QString &name) const;
    QString PageFile() const { return m_page; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QString m_root;
    QString m_page;
    bool m_dark = false;
};

class TMessageEvent : public TEvent {
    Q_OBJECT
public:
    TMessageEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;

    int Alignment = 0;   // 1: picture at the left of the text
    int ActionMode = 0;  // 1 with "VARDOLIN"

    // The message panel's controls (made on the stage form, moved onto the page by Load).
    QWidget *TopshadingMsg = nullptr;
    QLabel *MessageImg = nullptr;
    QScrollArea *MessageTextBox = nullptr;
    QLabel *MessageText = nullptr;
    QLabel *MessageTitleLbl = nullptr;
    QLabel *MessagePageLbl = nullptr;

protected:
    // Title, text, and the picture in the places of the layout.
    void PlaceTextAndPicture();
    void MoveMessagePanel();
};

class THTMLMessageEvent : public TMessageEvent {
    Q_OBJECT
public:
    using TMessageEvent::TMessageEvent;

    void Load() override;
    // A link click of the viewer.
    void HotSpotClick(const QUrl &target);

    QPointer<TPageBrowser> htmlmessage;
};

}  // namespace kv
