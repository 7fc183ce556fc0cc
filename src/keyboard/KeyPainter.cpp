/*
 * Draws keys and whole keyboards with QPainter. A KeyPainter picks a colour set from a key's mark
 * flags and paints the border, face, bevel, gloss and bump in layout units under a painter scale.
 * It then lays error strokes and frames over the key, and draws the captions that Captions places
 * in device pixels. Caption sizes shrink one pixel at a time through FitSize, and the size shared
 * by multi-character names is cached per scale. Free functions build a lone key picture from a
 * state number, measure a layout, load its keyboard picture with the corner colour keyed out, and
 * paint or render the whole layout within kMaxKeyboardPixels.
 */
#include "KeyPainter.h"

#include "KeyPalette.h"
#include "PathResolver.h"
#include "StrUtils.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// These two are 0x00BBGGRR values, turned into colours only through BgrColor: one for the error
// stroke and wrong-result frame, the other for the right-result frame.
constexpr quint32 kErrorInk = 0x4C00E6;
constexpr quint32 kOkInk = 0x00BC6F;
// The floor for every size FitSize and Captions produce, in device pixels, even when the text
// still does not fit at it.
constexpr double kMinCaptionPx = 5.0;

// Counts code points by skipping low surrogates: "Tab" gives 3, and a letter written as a
// surrogate pair gives 1. So a single symbol outside the basic plane is not treated as a key name.
int CharCount(const QString &s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s[i].isLowSurrogate())
            ++n;
    return n;
}

// Highlighted or hinted keys do not get the error stroke or the result frames in Paint, and
// picture keys use their marked picture for them.
bool IsMarked(const TKeyInfoExt &k)
{
    return k.HighLight || k.Hint;
}

// Face, bevel and gloss colours of a key in its present state.
struct Look {
    KeyColour face, hi, lo, ref, border;
};

// The order decides the look when flags overlap: a highlight wins, then Red (unless Hint is set),
// then Hint, then Active. A key with none of these gets the disabled colour for all four face
// parts.
Look LookOf(const TKeyInfoExt &k)
{
    if (k.HighLight || (!k.Hint && k.Red))
        return {KeyColour::Mark, KeyColour::MarkHi, KeyColour::MarkLo, KeyColour::MarkRef, KeyColour::MarkBorder};
    if (k.Hint)
        return {KeyColour::Hint, KeyColour::HintHi, KeyColour::HintLo, KeyColour::HintRef, KeyColour::HintBorder};
    if (k.Active || k.AlwaysActive)
        return {KeyColour::Key, KeyColour::KeyHi, KeyColour::KeyLo, KeyColour::KeyRef, KeyColour::KeyBorder};
    return {KeyColour::Disabled, KeyColour::Disabled, KeyColour::Disabled, KeyColour::Disabled,
            KeyColour::DisabledBorder};
}

// Four bars of the given width along the inner edges of w × h. Callers run it under the painter's
// scale, so the 3-unit frames grow with the key.
void Frame(QPainter &p, int w, int h, int width, const QColor &c)
{
    p.fillRect(QRect(0, 0, w, width), c);
    p.fillRect(QRect(0, h - width, w, width), c);
    p.fillRect(QRect(0, 0, width, h), c);
    p.fillRect(QRect(w - width, 0, width, h), c);
}

} // namespace

KeyPainter::KeyPainter(const TKeyDataExt *layout, KeyPaintOptions options)
    : m_layout(layout), m_options(std::move(options))
{
}

// Rounds to whole pixels with a floor of 1: 12.4 gives 12, 0.3 gives 1. An empty family falls back
// to the application font.
QFont KeyPainter::BaseFont(double pixelSize) const
{
    QFont f = m_options.fontFamily.isEmpty() ? QGuiApplication::font() : QFont(m_options.fontFamily);
    f.setBold(true);
    f.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Steps down one pixel at a time until the advance fits the room or the size reaches
// kMinCaptionPx. A start below the floor comes back as the floor, e.g. 3 gives 5.
double KeyPainter::FitSize(const QString &text, double size, double room) const
{
    while (size > kMinCaptionPx && QFontMetricsF(BaseFont(size)).horizontalAdvance(text) > room)
        size -= 1.0;
    return std::max(size, kMinCaptionPx);
}

double KeyPainter::NameSize(double scale) const
{
    // Key names (Tab, Shift, Caps Lock ...) share one size: the largest that fits them all.
    auto it = m_nameSizes.find(scale);
    if (it != m_nameSizes.end())
        return it->second;
    // Stays 1e9 when no key qualifies, so the std::min in Captions then leaves the caption size
    // unchanged. The cache is keyed by the exact scale value.
    double size = 1e9;
    if (m_layout) {
        for (const auto &up : m_layout->Keys) {
            const TKeyInfoExt &k = *up;
            const QString c0 = k.getCaption(0);
            if (CharCount(c0) < 2 || k.PictureKey)
                continue;
            const QString c1 = k.getCaption(1);
            if (!c1.isEmpty() && c0.left(1).toUpper() != c1 && !m_layout->KeyBowl)
                continue; // two symbols, each placed on its own
            const double base = (k.smallFont ? m_layout->smallFontSize : m_layout->normalFontSize) * scale;
            // Room is the key width less 8 units, in device pixels. For example, a 60-unit key at
            // scale 2 gives 104 pixels, and the smallest fitting size over all name keys wins.
            size = std::min(size, FitSize(c0, base, (k.Width - 8) * scale));
        }
    }
    m_nameSizes[scale] = size;
    return size;
}

std::vector<CaptionPiece> KeyPainter::Captions(const TKeyInfoExt &key, double scale, int captionSize) const
{
    std::vector<CaptionPiece> out;
    const QString c0 = key.getCaption(0);
    if (c0.isEmpty() || key.Width <= 0 || key.Height <= 0)
        return out;
    const QString c1 = key.getCaption(1);
    const double s = scale;
    const double w = key.Width * s, h = key.Height * s;
    const QRectF keyRect(0, 0, w, h);
    // Without a layout the fixed sizes 18, 14 and 14 are used, and the key bowl rule is off.
    const int normal = m_layout ? m_layout->normalFontSize : 18;
    const int small = m_layout ? m_layout->smallFontSize : 14;
    const int index = m_layout ? m_layout->indexFontSize : 14;
    const bool bowl = m_layout && m_layout->KeyBowl;
    const QColor colour = FontColour(key);

    auto cell = [&](const QString &text, const QFont &font, QPointF baseline) {
        const QFontMetricsF fm(font);
        const QRectF r(baseline.x(), baseline.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height());
        out.push_back({text, font, r.intersected(keyRect), baseline, colour});
    };

    if (!c1.isEmpty() && c0.left(1).toUpper() != c1 && !bowl) {
        // A key with two symbols: the shifted one at the top, the plain one above the lower
        // bevel; both shrink until their ink neither overlaps nor leaves the key.
        const bool punct = c0 == QLatin1String(",") || c0 == QLatin1String(".");
        // The comma and full stop start the plain symbol at the normal size so they stay legible.
        // Every other plain symbol, like the shifted one, starts at the index size.
        double size1 = FitSize(c1, index * s, w - 8 * s);
        double size0 = FitSize(c0, (punct ? normal : index) * s, w - 8 * s);
        for (;;) {
            const QFont f1 = BaseFont(size1), f0 = BaseFont(size0);
            const QRectF ink1 = QFontMetricsF(f1).tightBoundingRect(c1);
            const QRectF ink0 = QFontMetricsF(f0).tightBoundingRect(c0);
            // The shifted symbol's ink top sits 3 units below the key top. The plain symbol's ink
            // bottom sits 2 units above the key bottom, with its baseline no lower than 8 units
            // from the bottom. The pair fits when at least 1 unit separates the two inks.
            const double base1 = 3 * s - ink1.top();
            const double base0 = std::min(h - 8 * s, h - 2 * s - ink0.bottom());
            const bool fits = base1 + ink1.bottom() + 1 * s <= base0 + ink0.top();
            // Both sizes shrink together. At the floor, the pair is placed even if the inks still
            // touch.
            if (fits || (size1 <= kMinCaptionPx && size0 <= kMinCaptionPx)) {
                cell(c1, f1, QPointF(7 * s, base1));
                cell(c0, f0, QPointF(7 * s, base0));
                break;
            }
            size1 = std::max(kMinCaptionPx, size1 - 1);
            size0 = std::max(kMinCaptionPx, size0 - 1);
        }
    } else {
        // A nonzero captionSize overrides the layout's sizes and also skips the NameSize clamp, so
        // callers control the size fully.
        double size = (captionSize ? captionSize : key.smallFont ? small : normal) * s;
        const bool name = CharCount(c0) > 1;
        if (name && !captionSize)
            size = std::min(size, NameSize(s));
        size = FitSize(c0, size, (key.Width - 8) * s);
        // A single letter whose second caption exists is shown from its first caption in
        // uppercase: a key with "a" and "A" shows "A".
        const QString text = (!name && !c1.isEmpty()) ? c0.toUpper() : c0;
        const QFont font = BaseFont(size);
        cell(text, font, QPointF(6 * s, 3 * s + QFontMetricsF(font).ascent()));
    }
    if (!key.MarkedChar.isEmpty() && (key.HighLight || key.Hint || key.Error)) {
        // The AltGr character the key is marked for, small in the lower right corner.
        const QFont font = BaseFont(std::max(kMinCaptionPx, index * 0.75 * s));
        const QFontMetricsF fm(font);
        const double tw = fm.horizontalAdvance(key.MarkedChar);
        const QPointF base(w - 4 * s - tw, h - 3 * s - fm.descent());
        cell(key.MarkedChar, font, base);
    }
    return out;
}

QColor KeyPainter::FaceColour(const TKeyInfoExt &key) const
{
    return KeyPaletteColor(LookOf(key).face, key.Finger, m_options.dark, m_options.colourOff);
}

// Red selects the mark font even when Hint is set, while LookOf gives such a key the hint face.
// Otherwise the precedence matches LookOf.
QColor KeyPainter::FontColour(const TKeyInfoExt &key) const
{
    KeyColour c = KeyColour::DisabledFont;
    if (key.HighLight || key.Red)
        c = KeyColour::MarkFont;
    else if (key.Hint)
        c = KeyColour::HintFont;
    else if (key.Active || key.AlwaysActive)
        c = KeyColour::KeyFont;
    return KeyPaletteColor(c, key.Finger, m_options.dark, m_options.colourOff);
}

void KeyPainter::Paint(QPainter &p, const TKeyInfoExt &key, double scale, int captionSize) const
{
    const int w = key.Width, h = key.Height;
    if (w <= 0 || h <= 0 || scale <= 0)
        return;
    const bool dark = m_options.dark, off = m_options.colourOff;
    auto colour = [&](KeyColour c) { return KeyPaletteColor(c, key.Finger, dark, off); };
    const bool marked = IsMarked(key);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Everything up to the restore is in layout units, so outlines, bevels and frames scale with
    // the key.
    p.scale(scale, scale);
    if (key.PictureKey) {
        // The marked picture is used only when it exists. Otherwise the plain picture is shown for
        // every state.
        const QImage &pic =
            (marked || (key.Error && key.HighlightError)) && !key.MarkedPic.isNull() ? key.MarkedPic : key.KeyPic;
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(0, 0, w, h), pic);
    } else {
        const Look look = LookOf(key);
        p.fillRect(QRect(0, 0, w, h), colour(look.border));
        p.fillRect(QRect(1, 1, w - 2, h - 2), colour(look.face));
        // Only active keys get the bevel: a light strip 4 units wide on the left and 2 units high
        // on the top, and a dark polygon covering the right and bottom edges. Inactive keys stay
        // flat.
        if (key.Active || key.AlwaysActive) {
            const QColor hi = colour(look.hi), lo = colour(look.lo);
            p.fillRect(QRect(1, 1, 4, h - 2), hi);
            p.fillRect(QRect(1, 1, w - 2, 2), hi);
            const QPolygon bevel({QPoint(w - 2, 1), QPoint(w - 5, 3), QPoint(w - 5, h - 7), QPoint(5, h - 7),
                                  QPoint(1, h - 2), QPoint(w - 2, h - 2)});
            p.setPen(QPen(lo, 1));
            p.setBrush(lo);
            p.drawPolygon(bevel);
            // The gloss band runs from y = 3 to 45 % of the height: 18 for a 40-unit key.
            const int glossBottom = int(RoundHalfEven(0.45 * h));
            p.fillRect(QRect(5, 3, w - 9, glossBottom - 3), colour(look.ref));
            if (key.Nipple) {
                // For a 40 × 40 key the bump is 6 units wide, from x = 17 at y = 26. A white line
                // is drawn there with a grey one a unit lower and to the right.
                const int bw = int(RoundHalfEven(0.15 * w));
                const int x = (w - bw) / 2, y = int(RoundHalfEven(0.65 * h));
                p.setPen(QPen(Qt::white, 1));
                p.drawLine(x, y, x + bw, y);
                p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
                p.drawLine(x + 1, y + 1, x + bw + 1, y + 1);
            }
        }
    }
    // The result frames are drawn in order, so a key with both WasError and WasOK shows the
    // right-result frame on top.
    if (!marked) {
        if (key.Error) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(BgrColor(kErrorInk), 2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(5, h - 7), QPointF(w - 5, 3));
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        if (key.WasError)
            Frame(p, w, h, 3, BgrColor(kErrorInk));
        if (key.WasOK)
            Frame(p, w, h, 3, BgrColor(kOkInk));
    }
    if (key.Red)
        Frame(p, w, h, 3, BgrColor(kErrorInk));
    p.restore();

    // Captions are drawn after the restore in unscaled device space, because Captions returns
    // device-pixel positions. The clip keeps them within the key.
    if (key.PictureKey)
        return;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setClipRect(QRectF(0, 0, w * scale, h * scale), Qt::IntersectClip);
    for (const CaptionPiece &c : Captions(key, scale, captionSize)) {
        p.setFont(c.font);
        p.setPen(c.colour);
        p.drawText(c.baseline, c.text);
    }
    p.restore();
}

QImage KeyPainter::Picture(const TKeyInfoExt &key, double scale, int captionSize) const
{
    // The size is rounded half-even, matching the Picture contract. The transparent fill leaves
    // the key's surroundings clear.
    const int w = int(RoundHalfEven(key.Width * scale)), h = int(RoundHalfEven(key.Height * scale));
    if (w <= 0 || h <= 0)
        return {};
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Paint(p, key, scale, captionSize);
    return img;
}

QImage GetKeyPic(const TKeyDataExt *layout, const KeyPaintOptions &options, const QString &AText, int AHeight,
                 int AWidth, int AState, bool AActive, int size, int AFinger, double scale)
{
    // The temporary key has only its first caption, so it always takes the single-caption path in
    // Captions. The state flags are exclusive, and any other state number leaves every flag false.
    TKeyInfoExt key;
    key.Captions[0] = AText;
    key.Height = AHeight;
    key.Width = AWidth;
    key.Finger = AFinger;
    key.Active = AActive;
    key.HighLight = AState == 1;
    key.Red = AState == 2;
    key.Error = AState == 3;
    key.WasOK = AState == 4;
    key.WasError = AState == 5;
    return KeyPainter(layout, options).Picture(key, scale, size);
}

QRect KeyboardExtent(const TKeyDataExt &layout, const QImage &keybPic)
{
    // Summed wide: keys set up by hand need not keep to the loader's ranges.
    qint64 right = 1, bottom = 1;
    for (const auto &k : layout.Keys) {
        if (k->Width <= 0 || k->Height <= 0)
            continue;
        right = std::max(right, qint64(k->X) + k->Width);
        bottom = std::max(bottom, qint64(k->Y) + k->Height);
    }
    if (!keybPic.isNull()) {
        right = std::max(right, qint64(layout.KeybPicLeft) + keybPic.width());
        bottom = std::max(bottom, qint64(layout.KeybPicTop) + keybPic.height());
    }
    // The extent starts at 1 × 1 so an empty layout still gives a usable size. The sums are capped
    // at the int range.
    constexpr qint64 most = std::numeric_limits<int>::max();
    return QRect(0, 0, int(std::min(right, most)), int(std::min(bottom, most)));
}

QImage LoadKeyboardPicture(const TKeyDataExt &layout)
{
    // Only a picture of the layout's own installation, as the loader found it.
    const QString folder = QFileInfo(layout.thefilename).absolutePath();
    QString path;
    // The file name is looked up through PathResolver::FindConfined within the layout's folder and
    // its parent. A failed lookup, a path that is not a regular file, or an unreadable image gives
    // a null image.
    if (layout.KeybPicFile.isEmpty() ||
        !PathResolver::FindConfined(QFileInfo(folder).absolutePath(), folder, layout.KeybPicFile, &path) ||
        !QFileInfo(path).isFile())
        return {};
    QImage img(path);
    if (img.isNull())
        return {};
    // Conversion to ARGB32 lets each scan line be read as QRgb values below.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Every pixel exactly equal to the top-left pixel becomes 0, fully transparent. Near colours
    // stay.
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return img;
}

bool KeyIsDrawn(const TKeyInfoExt &key)
{
    return key.Width > 0 && key.Height > 0 && (!key.Hidden || key.HighLight || key.Hint);
}

void PaintKeyboard(QPainter &p, const TKeyDataExt &layout, const QImage &keybPic, const KeyPainter &painter,
                   double scale)
{
    if (!keybPic.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(layout.KeybPicLeft * scale, layout.KeybPicTop * scale, keybPic.width() * scale,
                           keybPic.height() * scale),
                    keybPic);
        p.restore();
    }
    // Keys are painted in list order over the picture, so a later key overdraws an earlier one
    // where they overlap.
    for (const auto &k : layout.Keys) {
        if (!KeyIsDrawn(*k))
            continue;
        p.save();
        p.translate(k->X * scale, k->Y * scale);
        painter.Paint(p, *k, scale);
        p.restore();
    }
}

QImage DrawKeyboard(const TKeyDataExt &layout, const KeyPaintOptions &options, int width, int scale,
                    double *unitScale, QString *error)
{
    const QImage keybPic = LoadKeyboardPicture(layout);
    const QRect extent = KeyboardExtent(layout, keybPic);
    const double logicalWidth = width > 0 ? width : extent.width();
    // s maps layout units to logical pixels. For a 800 × 300 extent, width 400 and scale 2: s =
    // 0.5, the picture is 800 × 300 device pixels and *unitScale is 1.0. *unitScale is set even
    // when drawing then fails.
    const double s = logicalWidth / extent.width();
    const double w = logicalWidth * scale, h = std::max(1.0, std::ceil(extent.height() * s)) * scale;
    if (unitScale)
        *unitScale = s * scale;
    // The product is taken in double so the size check itself cannot overflow, and it runs before
    // any allocation.
    if (w * h > double(kMaxKeyboardPixels)) {
        if (error)
            *error = QStringLiteral("a picture of %1 x %2 pixels is too large to draw").arg(w, 0, 'f', 0).arg(h, 0, 'f', 0);
        return {};
    }
    // QImage gives a null image when it cannot get the memory, which is reported separately from
    // the size limit.
    QImage img(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) {
        if (error)
            *error = QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(int(w)).arg(int(h));
        return {};
    }
    img.fill(options.dark ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white));
    const KeyPainter painter(&layout, options);
    QPainter p(&img);
    PaintKeyboard(p, layout, keybPic, painter, s * scale);
    return img;
}

} // namespace kv
