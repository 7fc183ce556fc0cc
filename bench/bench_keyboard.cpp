// The on-screen keyboard's paint times at the screen's pixel ratio: a full repaint with a cold
// and a warm key cache, and a highlight (marking a key and painting the keys it changed).
// Exit 1 when the warm repaint or the highlight misses its target.
//
// bench_keyboard LAYOUT.kbd [WIDTH] [ROUNDS]
#include "KeyDataExt.h"
#include "Keyboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kv;

namespace {

double MedianMs(int rounds, const std::function<void()> &before, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        before();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_keyboard LAYOUT.kbd [WIDTH] [ROUNDS]\n");
        return 2;
    }
    const int width = args.value(1, QStringLiteral("1600")).toInt();
    const int rounds = std::max(5, args.value(2, QStringLiteral("200")).toInt());
    int result = 0;
    auto data = LoadKeyData(args[0], &result);
    if (!data || result != 1) {
        std::fprintf(stderr, "bench_keyboard: cannot load %s\n", qPrintable(args[0]));
        return 2;
    }

    TKeyboard kb(data, nullptr, false);
    const QRect extent = KeyboardExtent(*data, QImage());
    kb.resize(width, int(double(width) * extent.height() / extent.width()) + 1);
    kb.ActivateAll();
    kb.show();
    const qreal dpr = kb.devicePixelRatioF();
    QImage target(kb.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    auto full = [&] { kb.render(&target, QPoint(), QRegion(), QWidget::RenderFlags()); };

    const double cold = MedianMs(
        std::max(5, rounds / 10), [&] { kb.ClearCache(); }, full);
    full();
    const double warm = MedianMs(
        rounds, [] {}, full);

    // Marking moves along a text; only the keys it changed are painted.
    const QString text = QStringLiteral("asdf jklö qwertz uiop yxcv bnm,. ASDF JKLÖ");
    QRegion dirty;
    kb.Marker().OnKeyChanged = [&](TKeyInfoExt *k) { dirty += kb.KeyRect(*k).toAlignedRect().adjusted(-1, -1, 1, 1); };
    for (const QChar c : text) // warm every state once
        kb.MarkKeys(QString(c), QString()), full();
    int i = 0;
    const double highlight = MedianMs(
        rounds, [&] { dirty = QRegion(); },
        [&] {
            kb.MarkKeys(QString(text[i++ % text.size()]), QString());
            kb.render(&target, dirty.boundingRect().topLeft(), dirty, QWidget::RenderFlags());
        });

    const double warmTarget = 4.0, highlightTarget = 1.0;
    std::printf("keyboard %s, %d px wide, pixel ratio %g\n", qPrintable(QFileInfo(args[0]).fileName()), width, dpr);
    std::printf("  full repaint, cold cache  %7.3f ms\n", cold);
    std::printf("  full repaint, warm cache  %7.3f ms  (target < %g ms)\n", warm, warmTarget);
    std::printf("  highlight                 %7.3f ms  (target < %g ms)\n", highlight, highlightTarget);
    const bool ok = warm < warmTarget && highlight < highlightTarget;
    if (!ok)
        std::printf("  MISSED\n");
    return ok ? 0 : 1;
}
