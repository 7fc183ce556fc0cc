#pragma once
// Key colours by finger group, light and dark. Values are 0x00BBGGRR and become colours only
// through BgrColor.
#include <QColor>

namespace kv {

enum class KeyColour {
    Key, KeyHi, KeyLo, KeyFont, KeyBorder, KeyRef,
    Mark, MarkHi, MarkLo, MarkFont, MarkBorder, MarkRef,
    Hint, HintHi, HintLo, HintFont, HintBorder, HintRef,
    Disabled, DisabledFont, DisabledBorder,
};

// 0x00BBGGRR to a colour.
inline QColor BgrColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// 0 fingers 1/8, 1 fingers 2/7, 2 fingers 3/6, 3 fingers 4/5, 4 thumbs, 5 any other number.
// With the coloured keyboard switched off every key is in group 0.
int FingerGroup(int finger, bool colourOff);

quint32 KeyPaletteBgr(KeyColour colour, int finger, bool dark, bool colourOff);
inline QColor KeyPaletteColor(KeyColour colour, int finger, bool dark, bool colourOff)
{
    return BgrColor(KeyPaletteBgr(colour, finger, dark, colourOff));
}

// The installation's "disable_colorkbd" policy, set once at start-up.
void SetKeyboardColourOff(bool off);
bool KeyboardColourOff();

// Fingertip circles of the hands picture: outline and fill of finger n (1..10).
quint32 FingerOutlineBgr(int finger, bool colourOff);
quint32 FingerFillBgr(int finger, bool colourOff);

}  // namespace kv
