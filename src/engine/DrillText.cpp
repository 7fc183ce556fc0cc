/*
 * Produces the text a drill types from its text-source parameter. MakeDrillText looks for a source
 * prefix, matched without regard to case, and either reads a file confined to the installation,
 * asks the environment for generated patterns, key sequences or words, or builds repeated text. A
 * source without a known prefix is the text itself, and the HOMEROW placeholder is matched
 * exactly.
 */
#include "DrillText.h"

#include "DrillEnv.h"
#include "FileObj.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "Services.h"
#include "StrUtils.h"

namespace kv {

namespace {

bool TakePrefix(const QString &source, QLatin1String prefix, QString *rest)
{
    if (!source.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    *rest = source.mid(prefix.size());
    return true;
}

QString HomeRow(IDrillEnvironment &env)
{
    const TKeyDataExt *keys = env.KeyData();
    return keys ? keys->HomeRow : QString();
}

// Read below the course folder, never from outside the installation: a refused name gives
// *error, a missing one does not.
bool ReadTextFile(IDrillEnvironment &env, const QString &name, QString *content, QString *error)
{
    QString path;
    const QString root = PathResolver::ConfinementRoot(env.InstallPath(), env.CrsPath());
    if (!PathResolver::FindConfined(root, env.CrsPath(), name, &path, error))
        return false;
    TTextFile file;
    if (file.Open(path, 1) != 1)
        return false;
    // A negative ReadAll result marks a failed read; the file is closed before returning either
    // way.
    const bool ok = file.ReadAll(*content) >= 0;
    file.Close();
    return ok;
}

}  // namespace

bool RepeatsFileText(QStringView keyword)
{
    static constexpr QStringView kRepeating[] = {u"KEY2", u"WORD2", u"SENTENCE2", u"PARAGRAPH2",
                                                 u"TEXT2", u"EXAM2", u"EASYEXAM"};
    for (QStringView k : kRepeating)
        if (keyword.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString LoopText(const QString &content)
{
    // Text before "$loop$" appears once and the part after it five times, joined by CRLF; without
    // the marker the whole content appears six times. Example: "ab$loop$cd" gives "ab" +
    // "cd\r\ncd\r\ncd\r\ncd\r\ncd".
    const qsizetype at = content.indexOf(QLatin1String("$loop$"), 0, Qt::CaseInsensitive);
    const QString crlf = QStringLiteral("\r\n");
    if (at >= 0) {
        const QString second = content.mid(at + 6);
        QStringList copies(5, second);
        return content.left(at) + copies.join(crlf);
    }
    return QStringList(6, content).join(crlf);
}

QString TouchingText(const QString &keys)
{
    // Fewer than eight keys come back unchanged; otherwise the first two groups of four are each
    // doubled, then the whole set follows twice: "asdfjkl;" gives
    // "asdfasdfjkl;jkl;asdfjkl;asdfjkl;".
    if (keys.size() < 8)
        return keys;
    const QString a = keys.left(4), b = keys.mid(4, 4);
    return a + a + b + b + keys + keys;
}

QString MakeDrillText(const QString &source, const QString &current, IDrillEnvironment &env,
                      const DrillTextOptions &options, QStringList &params)
{
    QString rest;
    // NIL keeps the text already loaded.
    if (source.compare(QLatin1String("NIL"), Qt::CaseInsensitive) == 0)
        return current;
    if (TakePrefix(source, QLatin1String("FILE:"), &rest)) {
        QString content, refused;
        if (!ReadTextFile(env, rest, &content, &refused)) {
            content = QStringLiteral("File not found");
            ReportError(-501, refused.isEmpty() ? QStringLiteral("File ") + rest + QStringLiteral(" missing or read error")
                                                : QStringLiteral("File ") + rest + QStringLiteral(" not read: ") + refused);
        }
        if (!options.replacesemicolon.isNull())
            content.replace(u';', options.replacesemicolon);
        if (options.replacedecimalseparator == u',')
            content.replace(u'.', u',');
        // An existing text takes precedence over the file, yet the file is still read and a read
        // failure is still reported.
        if (!current.isEmpty())
            return current;
        return options.autoloop ? LoopText(content) : content;
    }
    if (TakePrefix(source, QLatin1String("PHYSGEN:"), &rest)) {
        QString fingers;
        int row = -1;
        bool hasFingers = false, hasRow = false;
        for (const QString &part : rest.split(u'|')) {
            const qsizetype colon = part.indexOf(u':');
            // Fields are split at "|" and matched by substring, so "fingers:1,2|row:3" gives
            // fingers "1,2" and row 3; an unparsable row falls back to -1, and the pattern is
            // requested with length 200.
            if (part.contains(QLatin1String("fingers:"), Qt::CaseInsensitive)) {
                fingers = part.mid(colon + 1);
                hasFingers = true;
            } else if (part.contains(QLatin1String("row:"), Qt::CaseInsensitive)) {
                row = StrToIntDef(TrimCtl(part.mid(colon + 1)), -1);
                hasRow = true;
            }
        }
        if ((!hasFingers && !hasRow) || !env.KeyData())
            return QString();
        return env.PhysicalPattern(fingers, hasRow ? row : -1, 200);
    }
    if (TakePrefix(source, QLatin1String("HOMEROW:"), &rest)) {
        QString text = rest;
        if (rest == QLatin1String("HOMEROW"))
            text = HomeRow(env);
        // With parameter 6 "SWAP", the old parameter 4 moves into parameter 3 and the home-row
        // text into parameter 4, changing the caller's list.
        if (params.size() > 6 && params[6] == QLatin1String("SWAP") && params.size() > 4) {
            params[3] = params[4];
            params[4] = text;
        }
        return text;
    }
    if (TakePrefix(source, QLatin1String("KEYBUILDER:"), &rest)) {
        const QString keys = rest == QLatin1String("HOMEROW") ? HomeRow(env) : rest;
        // An empty key set skips the builder but is still reported, as is a builder that returns
        // nothing.
        const QString seq = keys.isEmpty() ? QString() : env.GetKeySequence(keys);
        if (seq.isEmpty())
            ReportError(-501, QStringLiteral("Keybuilder: ") + keys + QStringLiteral(" no key sequence available"));
        return seq;
    }
    if (TakePrefix(source, QLatin1String("TOUCHING:"), &rest))
        return TouchingText(QString(rest).replace(QLatin1String("HOMEROW"), HomeRow(env)));
    if (TakePrefix(source, QLatin1String("WORDBUILDER:"), &rest)) {
        const QString words = env.GetWords(rest);
        if (words.isEmpty())
            ReportError(-501, QStringLiteral("Wordbuilder: ") + rest + QStringLiteral(" no words available"));
        return words;
    }
    return source;
}

}  // namespace kv
