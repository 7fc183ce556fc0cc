#pragma once
// Making the named, placed controls of a stage form or page in one line each.
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include <utility>

namespace kv::stage {

template <class W, class... A>
W *Make(QWidget *parent, const char *name, QRect geometry, A &&...args)
{
    auto *w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

// Page buttons never take the focus: keys belong to the drill.
inline QPushButton *Button(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *b = Make<QPushButton>(parent, name, geometry, text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A label drawn over the page's paper, its font in pixels.
inline QLabel *Label(QWidget *parent, const char *name, QRect geometry, int pixelSize = 16)
{
    auto *l = Make<QLabel>(parent, name, geometry);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

}  // namespace kv::stage
