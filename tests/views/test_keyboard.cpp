// Drawing keys and the keyboard widget, over every shipped layout at 1x and 2x.
#include "Fingers.h"
#include "KeyMarker.h"
#include "KeyPainter.h"
#include "KeyPalette.h"
#include "Keyboard.h"
#include "SystemKeyboard.h"
#include "TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <map>

using namespace kv;

namespace {

// The colour covering most of a rectangle (captions and antialiasing are a minority).
QRgb MostCommon(const QImage &img, const QRect &r)
{
    // Each pixel is counted with its alpha forced opaque, and the rectangle is clipped to the
    // image first, so a rectangle partly off the picture is still counted.
    std::map<QRgb, int> count;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++count[img.pixel(x, y) | 0xFF000000u];
    // The map iterates in ascending colour order and only a strictly larger count replaces the
    // best, so a tie goes to the lowest colour value.
    QRgb best = 0;
    int n = -1;
    for (const auto &[c, k] : count)
        if (k > n)
            best = c, n = k;
    return best;
}

// The face between the gloss band and the lower bevel, in device pixels.
QRect FaceArea(const TKeyInfoExt &k, double s)
{
    // Skips the gloss band, 45% of the height plus one unit, and the lower bevel, the last 7
    // units, with 5 units cut from each side; for a 40 by 40 key at scale 1 that is x 6 to 33 and
    // y 19 to 32.
    const int top = int((0.45 * k.Height + 1) * s), bottom = int((k.Height - 7) * s) - 1;
    return QRect(QPoint(int(5 * s) + 1, top), QPoint(int((k.Width - 5) * s) - 2, bottom));
}

QRgb Rgb(KeyColour c, int finger, bool dark = false)
{
    // The fourth argument is false, so the expected colour is the one used when colour is not
    // turned off.
    return KeyPaletteColor(c, finger, dark, false).rgb();
}

QStringList ShippedLayouts()
{
    // Sorted by name so failures come in a steady order.
    return QDir(kvtest::DataPath("keyboards")).entryList({"*.kbd"}, QDir::Files, QDir::Name);
}

class KeyDrawing : public ::testing::Test {
protected:
    // The fake system keyboard is declared before the scoped installer that takes its address, so
    // it is built first and outlives it.
    FakeSystemKeyboard system{QStringLiteral("us")};
    ScopedSystemKeyboard installed{&system};
};

TEST_F(KeyDrawing, EveryShippedLayoutAtOneAndTwoTimes)
{
    const QStringList files = ShippedLayouts();
    // More than 40 layouts shows the data path was found, not that an empty folder passed.
    ASSERT_GT(files.size(), 40);
    for (const QString &file : files) {
        int result = 0;
        auto data = LoadKeyData(kvtest::DataPath("keyboards/" + file), &result);
        // LoadKeyData reports success by setting result to 1.
        ASSERT_EQ(result, 1) << qPrintable(file);
        for (double s : {1.0, 2.0}) {
            SCOPED_TRACE(qPrintable(file + " x" + QString::number(s)));
            KeyPainter painter(data.get());
            double nameSize = 0;
            for (const auto &up : data->Keys) {
                TKeyInfoExt &k = *up;
                // Keys without an area and picture keys are skipped.
                if (k.Width <= 0 || k.Height <= 0 || k.PictureKey)
                    continue;
                const QString what = k.getCaption(0);
                SCOPED_TRACE(qPrintable(what));
                // The key is drawn as active for the spill and caption checks.
                k.Active = true;

                // Nothing outside the key, captions included.
                const int margin = 24;
                // A 24-pixel transparent margin on every side: in the premultiplied format a pixel
                // outside the key that is not zero was painted there.
                QImage canvas(int(k.Width * s) + 2 * margin, int(k.Height * s) + 2 * margin,
                              QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::transparent);
                {
                    QPainter p(&canvas);
                    p.translate(margin, margin);
                    painter.Paint(p, k, s);
                }
                const QRect inside(margin, margin, int(k.Width * s), int(k.Height * s));
                int outside = 0;
                for (int y = 0; y < canvas.height(); ++y) {
                    const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
                    for (int x = 0; x < canvas.width(); ++x)
                        if (line[x] != 0 && !inside.contains(x, y))
                            ++outside;
                }
                EXPECT_EQ(outside, 0);

                // Captions fit without clipping, the ink of two symbols apart; key names share
                // one size.
                const auto pieces = painter.Captions(k, s);
                std::vector<QRectF> inks;
                for (const CaptionPiece &c : pieces) {
                    const QRectF ink = QFontMetricsF(c.font).tightBoundingRect(c.text).translated(c.baseline);
                    EXPECT_TRUE(QRectF(-0.5, -0.5, k.Width * s + 1, k.Height * s + 1).contains(ink))
                        << qPrintable(c.text);
                    EXPECT_LE(QFontMetricsF(c.font).horizontalAdvance(c.text), c.rect.width() + 0.01);
                    inks.push_back(ink);
                }
                // A key with two captions must keep their ink apart.
                if (inks.size() == 2) {
                    EXPECT_FALSE(inks[0].intersects(inks[1]));
                }
                const QString c1 = k.getCaption(1);
                // A caption longer than one character counts as a key name unless the key has a
                // second caption other than its first letter in upper case; "Shift" with no second
                // caption counts, a one-letter caption never does.
                const bool name = what.size() > 1 && !(c1.size() && what.left(1).toUpper() != c1);
                if (name) {
                    const double size = painter.Captions(k, s).front().font.pixelSize();
                    // nameSize is reset for each layout and scale, so the first name key there
                    // sets the size every later name key must match.
                    if (nameSize == 0)
                        nameSize = size;
                    EXPECT_EQ(size, nameSize);
                }

                // Control keys and keys under 20 units in either direction are not colour-checked,
                // since the face area would be too small.
                if (k.CtrlIndex != -1 || k.Width < 20 || k.Height < 20)
                    continue;
                const QImage active = painter.Picture(k, s);
                EXPECT_EQ(MostCommon(active, FaceArea(k, s)), Rgb(KeyColour::Key, k.Finger));
                k.HighLight = true;
                // Highlighting turns the face to the finger's Mark colour, and the flag is cleared
                // again so the flat check below starts from a plain key.
                EXPECT_EQ(MostCommon(painter.Picture(k, s), FaceArea(k, s)), Rgb(KeyColour::Mark, k.Finger));
                k.HighLight = false;
                k.Active = false;
                // An inactive key is drawn flat in the Disabled colour; the point at the top
                // middle, where a bevel would lie, is face as well.
                const QImage flat = painter.Picture(k, s);
                // No bevel: the left band and the lower right corner are face.
                const QRgb face = Rgb(KeyColour::Disabled, k.Finger);
                EXPECT_EQ(flat.pixel(int(2.5 * s), int(k.Height * s / 2)), face);
                EXPECT_EQ(flat.pixel(int((k.Width - 3) * s), int((k.Height - 3) * s)), face);
                EXPECT_EQ(flat.pixel(int(k.Width * s / 2), int(2 * s)), face);
            }
        }
    }
}

TEST_F(KeyDrawing, PaletteFollowsTheFingerGroupAndTheColourPolicy)
{
    struct Case {
        int finger;
        bool dark, off;
        quint32 key, mark;
    };
    // Each row gives finger, dark and colour off, then the expected Key and Mark values; finger 0
    // shares finger 1's pair, finger 4 with colour off takes it too, and finger 10 dark with
    // colour off takes finger -1's dark pair.
    const Case cases[] = {
        {1, false, false, 0xFFEBE7, 0xFE7C65}, {7, false, false, 0xDADAF6, 0x4646BF},
        {6, false, false, 0xD1F0DC, 0x2CC08E}, {5, false, false, 0xF3E0F1, 0xFD81AB},
        {9, false, false, 0xD4E4ED, 0x90A0A7}, {0, false, false, 0xFFEBE7, 0xFE7C65},
        {-1, true, false, 0x331A16, 0xC84030}, {4, true, false, 0x3A1838, 0xD04088},
        {4, false, true, 0xFFEBE7, 0xFE7C65},  {10, true, true, 0x331A16, 0xC84030},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.finger);
        EXPECT_EQ(KeyPaletteBgr(KeyColour::Key, c.finger, c.dark, c.off), c.key);
        EXPECT_EQ(KeyPaletteBgr(KeyColour::Mark, c.finger, c.dark, c.off), c.mark);
    }
    // Stored as blue, green, red.
    EXPECT_EQ(BgrColor(0x4C00E6), QColor(0xE6, 0x00, 0x4C));
    // The lower-right "other" column differs from the little fingers' in one place only.
    EXPECT_EQ(KeyPaletteBgr(KeyColour::KeyLo, 0, false, false), 0xFCDFDBu);
}

TEST_F(KeyDrawing, MarksOverTheKey)
{
    TKeyInfoExt k;
    k.Captions[0] = "x";
    k.Width = k.Height = 32;
    k.Finger = 2;
    k.Active = true;
    KeyPainter painter(nullptr);
    // Both colours come from blue, green, red values, and each corner pixel is compared with its
    // alpha forced opaque.
    const QRgb red = BgrColor(0x4C00E6).rgb(), green = BgrColor(0x00BC6F).rgb();
    struct Case {
        const char *what;
        // A pointer to member picks which flag the case sets on its copy of the key.
        bool TKeyInfoExt::*flag;
        bool highlighted;
        QRgb corner; // pixel (1, 1)
    };
    const Case cases[] = {
        {"was wrong", &TKeyInfoExt::WasError, false, red},
        {"was right", &TKeyInfoExt::WasOK, false, green},
        {"was right, highlighted", &TKeyInfoExt::WasOK, true, Rgb(KeyColour::MarkHi, 2)},
        {"red, highlighted", &TKeyInfoExt::Red, true, red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TKeyInfoExt key = k;
        key.*c.flag = true;
        key.HighLight = c.highlighted;
        EXPECT_EQ(painter.Picture(key, 1).pixel(1, 1) | 0xFF000000u, c.corner);
    }
    // Error, not WasError, draws the stroke; at scale 2 the key is 64 pixels wide, so the patch at
    // x 31 and 32 lies at its centre.
    TKeyInfoExt wrong = k;
    wrong.Error = true;
    const QImage img = painter.Picture(wrong, 2);
    EXPECT_EQ(MostCommon(img, QRect(31, 27, 2, 2)), red); // the stroke crosses the middle
}

class KeyboardWidget : public KeyDrawing {
protected:
    void SetUp() override
    {
        int result = 0;
        qwertz = LoadKeyData(kvtest::DataPath("keyboards/qwertz.kbd"), &result);
        ASSERT_EQ(result, 1);
    }
    // Returns the first key whose first caption matches, or null if none does.
    static TKeyInfoExt *Key(const TKeyDataExt &d, const QString &c)
    {
        for (const auto &k : d.Keys)
            if (k->Captions[0] == c)
                return k.get();
        return nullptr;
    }
    // Grabs the widget, finds where the key lies on it and reads the face at the widget's current
    // scale.
    QRgb FaceOnScreen(TKeyboard &kb, const TKeyInfoExt &k)
    {
        const QImage img = kb.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRectF r = kb.KeyRect(k);
        return MostCommon(img, FaceArea(k, kb.Scale()).translated(r.topLeft().toPoint()));
    }
    std::shared_ptr<TKeyDataExt> qwertz;
};

TEST_F(KeyboardWidget, ScalesToFitAndShowsMarksOfEveryKeyboardOverTheLayout)
{
    TKeyboard one(qwertz, nullptr, false);
    one.resize(1200, 1200);
    const QRect extent = KeyboardExtent(*qwertz, QImage());
    // The keyboard fits the widget: in a square the width limits the scale, in a wide strip the
    // height does.
    EXPECT_DOUBLE_EQ(one.Scale(), 1200.0 / extent.width());
    one.resize(2000, 200);
    EXPECT_DOUBLE_EQ(one.Scale(), 200.0 / extent.height());

    one.resize(800, 300);
    one.ActivateAll();
    // Marks are kept on the key data, which both widgets below share.
    TKeyInfoExt *f = Key(*qwertz, "f");
    ASSERT_TRUE(f);
    EXPECT_EQ(FaceOnScreen(one, *f), Rgb(KeyColour::Key, f->Finger));
    one.MarkKeys("f", "");
    EXPECT_EQ(FaceOnScreen(one, *f), Rgb(KeyColour::Mark, f->Finger));

    // Building the second widget on the same key data clears its marks, so the first widget now
    // draws f as Disabled.
    TKeyboard dark(qwertz, nullptr, true); // clears the marks of the layout
    dark.resize(800, 300);
    EXPECT_EQ(FaceOnScreen(one, *f), Rgb(KeyColour::Disabled, f->Finger));
    dark.ActivateAll();
    dark.MarkKeys("f", "");
    // One key state, two palettes: the dark widget draws f in its dark Mark colour, the light one
    // in the light Mark colour.
    EXPECT_EQ(FaceOnScreen(dark, *f), Rgb(KeyColour::Mark, f->Finger, true));
    EXPECT_EQ(FaceOnScreen(one, *f), Rgb(KeyColour::Mark, f->Finger));
}

TEST_F(KeyboardWidget, CachedKeysAreRepaintedWithTheirNewState)
{
    TKeyboard kb(qwertz, nullptr, false);
    kb.resize(600, 220);
    kb.ActivateAll();
    TKeyInfoExt *j = Key(*qwertz, "j");
    ASSERT_TRUE(j);
    EXPECT_EQ(FaceOnScreen(kb, *j), Rgb(KeyColour::Key, j->Finger));
    const int cached = kb.CachedKeys();
    // After the first grab each drawn key is cached, more than 40 of them.
    EXPECT_GT(cached, 40);
    // The third argument marks j as a hint.
    kb.MarkKeys("", "", "j");
    EXPECT_EQ(FaceOnScreen(kb, *j), Rgb(KeyColour::Hint, j->Finger));
    EXPECT_EQ(kb.CachedKeys(), cached + 1); // only the changed key was drawn anew
    kb.RemoveMarks();
    EXPECT_EQ(FaceOnScreen(kb, *j), Rgb(KeyColour::Key, j->Finger));
    kb.resize(700, 260);
    // After a resize the key is drawn at the new scale, still in its plain colour.
    EXPECT_EQ(FaceOnScreen(kb, *j), Rgb(KeyColour::Key, j->Finger));
}

} // namespace

namespace {

TEST(Fingers, OneFingerOrASetLitAtScaledCentres)
{
    TFingers hands;
    hands.resize(720, 400); // twice the picture, width-bound
    EXPECT_DOUBLE_EQ(hands.Scale(), 2.0);
    EXPECT_EQ(hands.FingerCentre(8), QPointF(682, 184));
    // Lighting a set clears the single finger (Finger gives -1), and SetFinger clears the set
    // (Fingers gives 0): the two exclude each other.
    hands.ShowFingers(FingerSet(1u << 2 | 1u << 9));
    EXPECT_EQ(hands.Finger(), -1);
    EXPECT_TRUE(hands.Shows(2) && hands.Shows(9) && !hands.Shows(8));
    hands.SetFinger(8);
    EXPECT_EQ(hands.Fingers(), 0);
    EXPECT_TRUE(hands.Shows(8) && !hands.Shows(2));

    struct Case {
        bool off;
        int finger;
        quint32 fill;
    };
    // With colour off, finger 2 is filled with the same value finger 8 has with colour on.
    for (const Case &c : {Case{false, 8, 0xFF997D}, Case{false, 2, 0x5757DC}, Case{true, 2, 0xFF997D}}) {
        hands.SetColourOff(c.off);
        hands.SetFinger(c.finger);
        const QImage img = hands.grab().toImage();
        EXPECT_EQ(img.pixel(hands.FingerCentre(c.finger).toPoint()) | 0xFF000000u, BgrColor(c.fill).rgb());
        // The finger not shown keeps the picture.
        EXPECT_NE(img.pixel(hands.FingerCentre(c.finger == 8 ? 1 : 8).toPoint()) | 0xFF000000u, BgrColor(c.fill).rgb());
    }
}

} // namespace
