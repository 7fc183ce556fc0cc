#pragma once
// Draws keys: face, bevel, gloss, home-row bump, caption and the marks over a key, at any
// scale (everything, frames included, grows with the key). Used by the keyboard widget, the
// drills' free-standing keys and kvtool.
#include "KeyDataExt.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <map>
#include <vector>

class QPainter;

namespace kv {

struct KeyPaintOptions {
    bool dark = false;
    bool colourOff = false; // every key in the little fingers' colours
    QString fontFamily;     // empty: the application font
};

// One piece of a key's caption, in device pixels relative to the key's top-left corner.
struct CaptionPiece {
    QString text;
    QFont font;
    QRectF rect;      // the text's cell, cut to the key
    QPointF baseline; // where the text starts on its base line
    QColor colour;
};

class KeyPainter {
public:
    // The layout gives the font sizes and whether it is a key bowl; it may be null.
    explicit KeyPainter(const TKeyDataExt *layout, KeyPaintOptions options = {});

    const KeyPaintOptions &Options() const { return m_options; }

    // Paints the key with its top-left corner at the painter's origin, scale device pixels
    // per layout unit. captionSize, when not 0, is the caption's font height in layout units.
    void Paint(QPainter &p, const TKeyInfoExt &key, double scale, int captionSize = 0) const;
    // The key alone as a picture of round(Width × scale) × round(Height × scale) device pixels,
    // transparent where nothing is drawn; a null image for a key of no size.
    QImage Picture(const TKeyInfoExt &key, double scale, int captionSize = 0) const;
    // Where the caption goes; every rectangle lies inside the key.
    std::vector<CaptionPiece> Captions(const TKeyInfoExt &key, double scale, int captionSize = 0) const;

    // The face colours a key is drawn with in its present state.
    QColor FaceColour(const TKeyInfoExt &key) const;
    QColor FontColour(const TKeyInfoExt &key) const;

private:
    QFont BaseFont(double pixelSize) const;
    double NameSize(double scale) const;
    double FitSize(const QString &text, double size, double room) const;

    const TKeyDataExt *m_layout;
    KeyPaintOptions m_options;
    mutable std::map<double, double> m_nameSizes; // by scale
};

// A key picture outside a keyboard, e.g. the drills' rows of keys. state: 1 highlighted,
// 2 red, 3 error, 4 was correct, 5 was wrong, anything else plain. size 0: the layout's size.
QImage GetKeyPic(const TKeyDataExt *layout, const KeyPaintOptions &options, const QString &AText, int AHeight,
                 int AWidth, int AState, bool AActive, int size, int AFinger, double scale = 1.0);

// A whole layout: its extent (keys and keyboard picture, from the origin), and a rendering.
QRect KeyboardExtent(const TKeyDataExt &layout, const QImage &keybPic);
// The keyboard picture with its top-left colour made transparent; null when none.
QImage LoadKeyboardPicture(const TKeyDataExt &layout);
// Whether a key is drawn at all (hidden keys only while highlighted or hinted).
bool KeyIsDrawn(const TKeyInfoExt &key);
// Paints the keyboard picture and every drawn key at the scale, origin at the painter's.
void PaintKeyboard(QPainter &p, const TKeyDataExt &layout, const QImage &keybPic, const KeyPainter &painter,
                   double scale);

// The most pixels a whole keyboard is drawn into (256 MB of picture).
constexpr qint64 kMaxKeyboardPixels = 64LL * 1024 * 1024;
// The whole layout on a plain background, width logical pixels wide (0: its own extent) and
// scale device pixels per logical one; *unitScale gets device pixels per layout unit. A null
// image with *error when it cannot be drawn: too many pixels, or no memory for them.
QImage DrawKeyboard(const TKeyDataExt &layout, const KeyPaintOptions &options, int width, int scale,
                    double *unitScale, QString *error);

} // namespace kv
