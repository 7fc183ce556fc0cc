// A layout file from any bytes, marked and drawn whole as kvtool keyboard draws it. Run it with
// a memory limit (-rss_limit_mb), so that a number which sizes memory or work shows up.
#include "FuzzSupport.h"
#include "KeyDataExt.h"
#include "KeyMarker.h"
#include "KeyPainter.h"

#include <QGuiApplication>

// fontconfig keeps some of what it sets up for the first fonts without a pointer to it; that
// is no finding of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Drawing captions needs fonts, which need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    auto layout = kvfuzz::LoadLayoutInput(data, size);
    if (!layout)
        return 0;
    kv::KeyMarker marker;
    marker.SetKeyData(layout);
    marker.ActivateAll();
    marker.MarkKeys(QStringLiteral("\u00c8"), QStringLiteral("x"), QStringLiteral("A"), 0);

    // Whatever the file says, what was read lies within the layout's ranges and draws at its
    // own size.
    kv::KeyPaintOptions options;
    double scale = 0;
    QString why;
    const QImage img = kv::DrawKeyboard(*layout, options, 0, 1, &scale, &why);
    KVFUZZ_CHECK(!img.isNull(), why);
    return 0;
}
