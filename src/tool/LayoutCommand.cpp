/*
 * Converts a loaded keyboard layout into a JSON object and prints it, indented, on standard
 * output. RunLayoutCommand checks the single file argument and loads it through
 * TKeyDataExt::LoadFromFile. Only a successful load is handed to LayoutToJson, which reads the
 * layout fields and each key's geometry, captions and flags without changing them.
 */
#include "LayoutCommand.h"
#include "ToolSupport.h"

#include "KeyDataExt.h"

#include <QJsonArray>
#include <QJsonDocument>

QJsonObject LayoutToJson(const kv::TKeyDataExt &data)
{
    QJsonArray keys;
    for (const auto &k : data.Keys) {
        QJsonArray captions;
        for (const QString &c : k->Captions)
            captions.append(c);
        // The file's own flag letters.
        QString flags;
        // The letters come in a fixed order, so a key that is both Dark and Hidden always yields
        // "dh". A key with none of these flags gets an empty string.
        const std::pair<bool, char> letters[] = {{k->Nipple, 'n'},       {k->Dark, 'd'},
                                                 {k->AlwaysActive, 'a'}, {k->Hidden, 'h'},
                                                 {k->smallFont, 's'},    {k->HighlightError, 'z'}};
        for (const auto &[on, letter] : letters)
            if (on)
                flags += QLatin1Char(letter);
        // Captions keep their stored order, so index 0 stays the first caption.
        keys.append(QJsonObject{{"kind", k->Kind},
                                {"captions", captions},
                                {"finger", k->Finger},
                                {"x", k->X},
                                {"y", k->Y},
                                {"width", k->Width},
                                {"height", k->Height},
                                {"ctrlIndex", k->CtrlIndex},
                                {"flags", flags}});
    }
    return QJsonObject{{"layoutcode", data.layout},
                       {"languageId", data.keyboardlanguageid},
                       {"materialBase", data.materialBase},
                       {"homeRow", data.HomeRow},
                       {"keys", keys}};
}

int RunLayoutCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: kvtool layout FILE\n";
        return 2;
    }
    if (const int r = kvtool::CheckInputFile(args[0], err); r != kvtool::ExitOk)
        return r;
    kv::TKeyDataExt data;
    // LoadFromFile returns -1 when the file cannot be opened and 1 when it loaded. Any other
    // number is an error code, printed below.
    const int result = data.LoadFromFile(args[0]);
    if (result == -1) {
        err << "kvtool: cannot open " << args[0] << "\n";
        return 1;
    }
    if (result != 1) {
        err << "kvtool: " << args[0] << " is not a valid layout (error " << result << ")\n";
        return 1;
    }
    out << QString::fromUtf8(QJsonDocument(LayoutToJson(data)).toJson(QJsonDocument::Indented));
    out.flush();
    return 0;
}

int RunLayoutCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunLayoutCommand(args, out, err);
}
