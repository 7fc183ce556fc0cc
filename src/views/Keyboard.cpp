/*
 * Draws a keyboard layout scaled to the widget with its aspect kept: the layout's background
 * picture first, then each drawn key as a pixmap from KeyPainter. The key marker holds the shared
 * key data and calls back to repaint one key or the whole widget. Changes to data, dark mode,
 * font, colour option, palette or widget font all go through LayoutChanged, which rebuilds the
 * painter, picture, extent and cache. Cached key pixmaps are keyed by key state and dropped when
 * the scale or device pixel ratio changes.
 */
#include "Keyboard.h"

#include "KeyPalette.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kv {

namespace {

// What a key's picture depends on besides scale and palette.
QByteArray StateKey(const TKeyInfoExt &k)
{
    // HighLight is bit 0 and Hint bit 1, up to Active or AlwaysActive in bit 6; for example, Hint
    // plus Error gives 0b110 = 6.
    const quint32 bits = quint32(k.HighLight) | quint32(k.Hint) << 1 | quint32(k.Error) << 2 | quint32(k.Red) << 3 |
                         quint32(k.WasOK) << 4 | quint32(k.WasError) << 5 | quint32(k.Active || k.AlwaysActive) << 6;
    QByteArray out;
    // The key's address makes entries per key object, even when two keys share every other part of
    // the id.
    const quintptr ptr = reinterpret_cast<quintptr>(&k);
    out.append(reinterpret_cast<const char *>(&ptr), sizeof ptr);
    out.append(reinterpret_cast<const char *>(&bits), sizeof bits);
    const int geometry[] = {k.Width, k.Height, k.Finger, int(k.smallFont), int(k.Nipple)};
    out.append(reinterpret_cast<const char *>(geometry), sizeof geometry);
    // NUL separators keep "ab" + "" and "a" + "b" from making the same id.
    out.append((k.Captions[0] + QChar(0) + k.Captions[1] + QChar(0) + k.MarkedChar).toUtf8());
    return out;
}

} // namespace

TKeyboard::TKeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Keyboard"));
    m_options.colourOff = KeyboardColourOff();
    m_marker.OnKeyChanged = [this](TKeyInfoExt *key) { RefreshKey(key); };
    m_marker.OnAllChanged = [this] { update(); };
    LayoutChanged();
}

TKeyboard::TKeyboard(std::shared_ptr<TKeyDataExt> AKeyData, QWidget *parent, bool DarkMode) : TKeyboard(parent)
{
    m_options.dark = DarkMode;
    SetKeyData(std::move(AKeyData));
}

TKeyboard::~TKeyboard() = default;

void TKeyboard::SetKeyData(std::shared_ptr<TKeyDataExt> data)
{
    m_marker.SetKeyData(std::move(data));
    LayoutChanged();
}

void TKeyboard::LayoutChanged()
{
    const TKeyDataExt *layout = KeyData().get();
    // A painter is made even for a null layout; Scale answers 0 then, so it is never used for
    // painting.
    m_painter = std::make_unique<KeyPainter>(layout, m_options);
    m_keybPic = layout ? LoadKeyboardPicture(*layout) : QImage();
    m_extent = layout ? KeyboardExtent(*layout, m_keybPic) : QRect(0, 0, 1, 1);
    ClearCache();
    updateGeometry();
    update();
}

void TKeyboard::SetDarkMode(bool dark)
{
    if (m_options.dark == dark)
        return;
    m_options.dark = dark;
    LayoutChanged();
}

void TKeyboard::SetCustomFontName(const QString &family)
{
    if (m_options.fontFamily == family)
        return;
    m_options.fontFamily = family;
    LayoutChanged();
}

void TKeyboard::SetColourOff(bool off)
{
    // The flag is set even when the value does not change.
    m_colourSet = true;
    if (m_options.colourOff == off)
        return;
    m_options.colourOff = off;
    LayoutChanged();
}

double TKeyboard::Scale() const
{
    if (!KeyData() || m_extent.width() <= 0 || m_extent.height() <= 0)
        return 0;
    // The smaller ratio keeps the aspect; an extent of 600 × 200 in a 900 × 200 widget gives 1.
    return std::min(double(width()) / m_extent.width(), double(height()) / m_extent.height());
}

QRectF TKeyboard::KeyRect(const TKeyInfoExt &key) const
{
    const double s = Scale();
    return QRectF(key.X * s, key.Y * s, key.Width * s, key.Height * s);
}

void TKeyboard::RefreshKey(const TKeyInfoExt *key)
{
    if (!key)
        return;
    // One device pixel of slack on each side for rounding.
    update(KeyRect(*key).toAlignedRect().adjusted(-1, -1, 1, 1));
}

QImage TKeyboard::GetKeyPic(const QString &AText, int AHeight, int AWidth, int AState, bool AActive, int size,
                            int AFinger, double scale) const
{
    return kv::GetKeyPic(KeyData().get(), m_options, AText, AHeight, AWidth, AState, AActive, size, AFinger, scale);
}

QSize TKeyboard::sizeHint() const
{
    // Without key data the widget asks for 100 × 40.
    return KeyData() ? m_extent.size() : QSize(100, 40);
}

void TKeyboard::ClearCache()
{
    m_cache.clear();
}

const QPixmap &TKeyboard::KeyPixmap(const TKeyInfoExt &key, double deviceScale, qreal dpr)
{
    const QByteArray id = StateKey(key);
    auto it = m_cache.find(id);
    if (it != m_cache.end())
        return *it;
    QPixmap pm = QPixmap::fromImage(m_painter->Picture(key, deviceScale));
    // The picture is in device pixels, so the ratio makes it draw at its logical size.
    pm.setDevicePixelRatio(dpr);
    return *m_cache.insert(id, pm);
}

void TKeyboard::paintEvent(QPaintEvent *event)
{
    const TKeyDataExt *layout = KeyData().get();
    if (!layout)
        return;
    const double s = Scale();
    const qreal dpr = devicePixelRatioF();
    if (s <= 0)
        return;
    // Pictures drawn at another scale or ratio would land at the wrong size, so the cache is
    // emptied first.
    if (s != m_cacheScale || dpr != m_cacheDpr) {
        ClearCache();
        m_cacheScale = s;
        m_cacheDpr = dpr;
    }
    QPainter p(this);
    const QRect area = event->rect();
    if (!m_keybPic.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(
            QRectF(layout->KeybPicLeft * s, layout->KeybPicTop * s, m_keybPic.width() * s, m_keybPic.height() * s),
            m_keybPic);
    }
    // ds is device pixels per layout unit; key X = 10, s = 1.5 and dpr = 2 give ds = 3 and x =
    // round(30) / 2 = 15.
    const double ds = s * dpr;
    for (const auto &k : layout->Keys) {
        if (!KeyIsDrawn(*k))
            continue;
        // Keys sit on whole device pixels so a cached picture lands where a full paint puts it.
        const QPointF at(std::round(k->X * ds) / dpr, std::round(k->Y * ds) / dpr);
        const QRectF r(at, QSizeF(k->Width * s, k->Height * s));
        // Keys outside the dirty area are skipped, so a RefreshKey update draws only nearby keys.
        if (!r.intersects(area))
            continue;
        p.drawPixmap(at, KeyPixmap(*k, ds, dpr));
    }
}

void TKeyboard::resizeEvent(QResizeEvent *event)
{
    // The cache follows the scale (checked when painting), not the size.
    update();
    QWidget::resizeEvent(event);
}

void TKeyboard::changeEvent(QEvent *event)
{
    // Palette and font changes rebuild everything, dropping pictures drawn before the change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        LayoutChanged();
    QWidget::changeEvent(event);
}

} // namespace kv
