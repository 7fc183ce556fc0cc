#pragma once
// The on-screen keyboard: the keys of a layout at their places, coloured by finger, with the
// marks of KeyMarker. The picture scales to the widget (aspect kept, drawn from the top-left
// corner); key pictures are cached per state, so a mark repaints only the keys it touched.
#include "KeyMarker.h"
#include "KeyPainter.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace kv {

class TKeyboard : public QWidget {
    Q_OBJECT
public:
    // An empty keyboard: no layout, nothing drawn.
    explicit TKeyboard(QWidget *parent = nullptr);
    // A keyboard for a layout. The layout's display flags are cleared (never reloaded: other
    // keyboards and drills over it keep their keys).
    TKeyboard(std::shared_ptr<TKeyDataExt> AKeyData, QWidget *parent, bool DarkMode = false);
    ~TKeyboard() override;

    void SetKeyData(std::shared_ptr<TKeyDataExt> data);
    const std::shared_ptr<TKeyDataExt> &KeyData() const { return m_marker.KeyData(); }

    // ---- marking (see KeyMarker) ----
    void MarkKeys(const QString &AHighlight, const QString &AError, const QString &AHint = {}, int delay = 0)
    {
        m_marker.MarkKeys(AHighlight, AError, AHint, delay);
    }
    void RemoveMarks() { m_marker.RemoveMarks(); }
    int ActivateChars(const QString &AChars) { return m_marker.ActivateChars(AChars); }
    void ActivateAll() { m_marker.ActivateAll(); }
    void Reset() { m_marker.Reset(); }
    QString DownKey() const { return m_marker.DownKey(); }
    void SetDownKey(const QString &text) { m_marker.SetDownKey(text); }
    bool DeadKeyPressed() { return m_marker.DeadKeyPressed(); }
    TKeyInfoExt *DeadKeyInfo() const { return m_marker.DeadKeyInfo(); }
    QString deadKeyNextKey() const { return m_marker.deadKeyNextKey(); }
    int fingerDeadKey() const { return m_marker.fingerDeadKey(); }
    QString ControlKeyDeadKeyLbl() const { return m_marker.ControlKeyDeadKeyLbl(); }
    bool EnableKeyPress() const { return m_marker.EnableKeyPress; }
    void SetEnableKeyPress(bool on) { m_marker.EnableKeyPress = on; }
    bool KeyBowl() const { return KeyData() && KeyData()->KeyBowl; }
    KeyMarker &Marker() { return m_marker; }

    // ---- look ----
    bool UseDarkMode() const { return m_options.dark; }
    void SetDarkMode(bool dark);
    QString CustomFontName() const { return m_options.fontFamily; }
    void SetCustomFontName(const QString &family);
    // Follows the "disable_colorkbd" policy unless set here.
    void SetColourOff(bool off);

    // Layout units to widget pixels; 0 without a layout.
    double Scale() const;
    // The key's place in widget pixels.
    QRectF KeyRect(const TKeyInfoExt &key) const;
    // Repaints one key (for callers that change a key's flags themselves).
    void RefreshKey(const TKeyInfoExt *key);
    // A free-standing key in this keyboard's colours and fonts (states as kv::GetKeyPic).
    QImage GetKeyPic(const QString &AText, int AHeight, int AWidth, int AState, bool AActive, int size, int AFinger,
                     double scale = 1.0) const;

    QSize sizeHint() const override;
    // Key pictures cached now (for tests and the bench).
    int CachedKeys() const { return int(m_cache.size()); }
    void ClearCache();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void LayoutChanged();
    const QPixmap &KeyPixmap(const TKeyInfoExt &key, double deviceScale, qreal dpr);

    KeyMarker m_marker;
    KeyPaintOptions m_options;
    bool m_colourSet = false;
    std::unique_ptr<KeyPainter> m_painter;
    QImage m_keybPic;
    QRect m_extent;
    QHash<QByteArray, QPixmap> m_cache;
    double m_cacheScale = 0;
    qreal m_cacheDpr = 0;
};

} // namespace kv
