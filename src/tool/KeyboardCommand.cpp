/*
 * Loads a keyboard layout file, marks keys on it the way the on-screen keyboard does, draws it to
 * a PNG and prints a JSON summary of what was marked. Options are pulled out of the argument list
 * first, leaving only the layout path. The layout is then loaded with the error logger briefly
 * redirected to err, handed to a KeyMarker for activation and marking, and drawn by DrawKeyboard.
 * The JSON is built last from the per-key flags the marker set, so it reflects the marker's state
 * after MarkKeys and DeadKeyPressed.
 */
#include "KeyboardCommand.h"

#include "AtomicFile.h"
#include "KeyDataExt.h"
#include "KeyMarker.h"
#include "KeyPainter.h"
#include "KeyPalette.h"
#include "Services.h"
#include "ToolSupport.h"

#include <QBuffer>

using kvtool::Json;

namespace {

const char kUsage[] =
    "usage: kvtool keyboard FILE --png OUT [--width PX] [--scale 1|2] [--mark TEXT] [--hint TEXT]\n"
    "                       [--error TEXT] [--dead-key-pressed] [--active CHARS] [--dark] [--colour-off]\n";

// Lists the first caption of each key, in the layout's order, whose bool member chosen by the
// pointer-to-member flag is set; for example &TKeyInfoExt::Hint lists the hinted keys.
QStringList Flagged(const kv::TKeyDataExt &d, bool kv::TKeyInfoExt::*flag)
{
    QStringList out;
    for (const auto &k : d.Keys)
        if ((*k).*flag)
            out << k->getCaption(0);
    return out;
}

} // namespace

int RunKeyboardCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString png = kvtool::TakeOption(args, QStringLiteral("--png"), &bad);
    const QString widthText = kvtool::TakeOption(args, QStringLiteral("--width"), &bad);
    const QString scaleText = kvtool::TakeOption(args, QStringLiteral("--scale"), &bad);
    const QString mark = kvtool::TakeOption(args, QStringLiteral("--mark"), &bad);
    const QString hint = kvtool::TakeOption(args, QStringLiteral("--hint"), &bad);
    const QString error = kvtool::TakeOption(args, QStringLiteral("--error"), &bad);
    // Checked before TakeOption removes the word, so "--active" with an empty value still counts
    // as given and takes the ActivateChars path rather than ActivateAll.
    const bool activeGiven = args.contains(QStringLiteral("--active"));
    const QString active = kvtool::TakeOption(args, QStringLiteral("--active"), &bad);
    const bool dark = kvtool::TakeFlag(args, QStringLiteral("--dark"));
    const bool colourOff = kvtool::TakeFlag(args, QStringLiteral("--colour-off"));
    const bool deadKeyPressed = kvtool::TakeFlag(args, QStringLiteral("--dead-key-pressed"));
    bool okWidth = true, okScale = true;
    // An absent width gives 0 and an absent scale gives 1. A non-number sets its ok flag false and
    // is rejected below, as is a width above 20000 or a scale other than 1 or 2.
    const int width = widthText.isEmpty() ? 0 : widthText.toInt(&okWidth);
    const int scale = scaleText.isEmpty() ? 1 : scaleText.toInt(&okScale);
    // Exactly one word that is not an option, the layout file, must remain after all options are
    // taken, and --png is required.
    if (bad || args.size() != 1 || args[0].startsWith(QLatin1String("--")) || png.isEmpty() || !okWidth || width < 0 ||
        width > 20000 || !okScale || (scale != 1 && scale != 2)) {
        err << kUsage;
        return 2;
    }

    if (const int r = kvtool::CheckInputFile(args[0], err); r != kvtool::ExitOk)
        return r;
    int result = 0;
    // Numbers the loader had to clamp are told, not hidden.
    const kv::ErrorLoggerFn oldLogger = kv::CurrentErrorLogger();
    // The lambda holds err by reference, so the old logger is restored right after loading and
    // before any return. Nothing is left pointing at this stack frame.
    kv::SetErrorLogger([&err](int, const QString &text) { err << "kvtool: " << text << "\n"; });
    auto data = kv::LoadKeyData(args[0], &result);
    kv::SetErrorLogger(oldLogger);
    // LoadKeyData reports -1 for a file that cannot be opened and 1 for success. Any other value
    // is shown as the layout's error number.
    if (!data || result != 1) {
        err << "kvtool: " << args[0]
            << (result == -1 ? QStringLiteral(" cannot be opened\n")
                             : QStringLiteral(" is not a valid layout (error %1)\n").arg(result));
        return 1;
    }

    kv::KeyMarker marker;
    marker.SetKeyData(data);
    if (activeGiven)
        marker.ActivateChars(active);
    else
        marker.ActivateAll();
    marker.MarkKeys(mark, error, hint, 0);
    if (deadKeyPressed)
        marker.DeadKeyPressed();

    kv::KeyPaintOptions options;
    options.dark = dark;
    options.colourOff = colourOff;
    double s = 1;
    QString why;
    const QImage img = kv::DrawKeyboard(*data, options, width, scale, &s, &why);
    QByteArray bytes;
    {
        // The picture is encoded into memory first, so the PNG file is written only once the whole
        // picture exists. The buffer's scope ends before bytes is checked.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!img.isNull() && !img.save(&buffer, "PNG"))
            why = QStringLiteral("the picture cannot be encoded");
    }
    // why comes from DrawKeyboard when no image was produced, or from the encoding step above when
    // saving failed.
    if (img.isNull() || bytes.isEmpty()) {
        err << "kvtool: cannot draw " << args[0] << ": " << why << "\n";
        return 1;
    }
    if (!kv::AtomicWriter::WriteFile(png, bytes, &why)) {
        err << "kvtool: cannot write " << png << ": " << why << "\n";
        return 1;
    }

    kv::TKeyInfoExt *dead = marker.DeadKeyInfo();
    // "scale" is the factor DrawKeyboard reported in s, not the one requested. "activeKeys" is
    // only a count, and "deadKey" is null when the marker holds no dead key.
    out << kvtool::JsonText(Json::Object{
        {"file", args[0]},
        {"png", png},
        {"width", img.width()},
        {"height", img.height()},
        {"scale", s},
        {"highlighted", Json::List(Flagged(*data, &kv::TKeyInfoExt::HighLight))},
        {"hinted", Json::List(Flagged(*data, &kv::TKeyInfoExt::Hint))},
        {"errors", Json::List(Flagged(*data, &kv::TKeyInfoExt::Error))},
        {"activeKeys", int(Flagged(*data, &kv::TKeyInfoExt::Active).size())},
        {"deadKey", dead ? Json(dead->getCaption(0)) : Json()},
        {"deadKeyNextKey", marker.deadKeyNextKey()},
        {"controlKeyLabel", marker.ControlKeyDeadKeyLbl()},
        {"finger", marker.fingerDeadKey()},
    });
    out.flush();
    return 0;
}

int RunKeyboardCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunKeyboardCommand(args, out, err);
}
