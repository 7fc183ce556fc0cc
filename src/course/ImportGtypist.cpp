// GNU Typist scripts: one command a line ("X:text"), continued by lines starting " :".
// Every banner (B:) starts a lesson; tutorial pages (T:), drills (D:, d:) and speed tests
// (S:, s:) become its exercises, an instruction (I:) captions the next one. The flow of the
// script (labels, jumps, menus, questions, key bindings) has no counterpart: the lessons
// follow in the order of the file, and the report counts what was left out.
#include "CourseImport.h"

#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace kv {

namespace {

// One script command: its kind letter, then the text of its first line followed by each
// continuation line, in file order.
struct Command {
    QChar kind;
    QStringList lines;
};

// Strips trailing whitespace only, so a drill line keeps its leading indentation; an all-blank
// line becomes empty.
QString RightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

}  // namespace

// Works in two passes, lines into commands and then commands into lessons. Every read or format
// error returns false with *error set before *out is touched, because *out is only reset once the
// whole script has parsed.
bool ReadGtypistScript(const QString &path, ImportSource *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray data = f.readAll();
    int bom = 0;
    // The length of the byte order mark is sliced off before decoding, so no mark stands in front
    // of the first command's kind letter.
    const TextEncoding enc = SniffEncoding(data, &bom);
    const QStringList raw = DecodeText(QByteArrayView(data).sliced(bom), enc).split(u'\n');

    std::vector<Command> commands;
    int lineNo = 0;
    for (QString line : raw) {
        ++lineNo;
        // Splitting on LF leaves the CR of a CR LF ending, which would otherwise end up in the
        // command's text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank and '#' or '!' lines are skipped before the format check and so are never errors,
        // yet lineNo still counts them, so messages give the file's own line number.
        if (line.trimmed().isEmpty() || line.startsWith(u'#') || line.startsWith(u'!'))
            continue;
        // A colon must be the second character: "D:" alone gives an empty text, while "D" alone is
        // an error.
        if (line.size() < 2 || line[1] != u':') {
            *error = QStringLiteral("%1 line %2: not a GNU Typist command: %3").arg(path).arg(lineNo).arg(line.left(40));
            return false;
        }
        const QString text = line.mid(2);
        // A space as kind marks a continuation line, which joins the lines of the last command.
        if (line[0] == u' ') {
            if (commands.empty()) {
                *error = QStringLiteral("%1 line %2: a continuation before any command").arg(path).arg(lineNo);
                return false;
            }
            commands.back().lines << text;
        } else {
            // The kind letter is kept case-sensitive, so 'd' and 'D' stay distinct commands.
            commands.push_back({line[0], {text}});
        }
    }

    *out = ImportSource();
    out->title = QFileInfo(path).completeBaseName();
    out->description = QStringLiteral("Imported from the GNU Typist script ") + QFileInfo(path).fileName();
    // Counts of the commands that have no counterpart, by kind letter; the QMap's key order
    // becomes the order of the report.
    QMap<QChar, int> skipped;
    int practiceOnly = 0, emptyBanners = 0;
    // An I: caption applies only to the next exercise and is cleared by that exercise or by a new
    // banner.
    QString caption;
    ImportLesson *lesson = nullptr;
    for (const Command &c : commands) {
        const char16_t k = c.kind.unicode();
        if (k == u'B') {
            // A banner that gathered no exercises is dropped when the next banner arrives, and
            // lesson is pointed at the new back right after.
            if (lesson && lesson->parts.empty()) {
                out->lessons.pop_back();
                ++emptyBanners;
            }
            // Banner lines are joined by a blank: "B:Lesson 1" with " :Home row" gives the title
            // "Lesson 1 Home row".
            out->lessons.push_back({c.lines.join(u' ').trimmed(), QString(), {}});
            lesson = &out->lessons.back();
            caption.clear();
        } else if (k == u'I') {
            caption = c.lines.join(u' ').simplified();
        } else if (k == u'T' || k == u'D' || k == u'd' || k == u'S' || k == u's') {
            // Exercises that come before any banner go into a lesson named after the file.
            if (!lesson) {
                out->lessons.push_back({out->title, QString(), {}});
                lesson = &out->lessons.back();
            }
            ImportPart part;
            // T gives a page, S and s a test, D and d a drill.
            part.kind = k == u'T' ? ImportPart::Page : (k == u'S' || k == u's') ? ImportPart::Test : ImportPart::Drill;
            part.caption = caption;
            for (const QString &l : c.lines)
                part.lines << RightTrimmed(l);
            // Trailing empty lines are removed; an all-blank exercise keeps one empty line, so it
            // still has a line.
            while (!part.lines.isEmpty() && part.lines.last().isEmpty())
                part.lines.removeLast();
            if (part.lines.isEmpty())
                part.lines << QString();
            // Lower-case d and s are imported exactly like D and S and are only counted for the
            // report.
            if (k == u'd' || k == u's')
                ++practiceOnly;
            lesson->parts.push_back(std::move(part));
            caption.clear();
        } else {
            // Everything else, including letters missing from kNames, is counted under its own
            // letter.
            ++skipped[c.kind];
        }
    }
    // The last banner needs this check too, because no later banner triggers it.
    if (lesson && lesson->parts.empty()) {
        out->lessons.pop_back();
        ++emptyBanners;
    }

    static const QMap<QChar, QString> kNames = {
        {u'*', QStringLiteral("labels (*:)")},          {u'G', QStringLiteral("jumps (G:)")},
        {u'Y', QStringLiteral("jumps on yes (Y:)")},    {u'N', QStringLiteral("jumps on no (N:)")},
        {u'Q', QStringLiteral("questions (Q:)")},       {u'M', QStringLiteral("menus (M:)")},
        {u'K', QStringLiteral("key bindings (K:)")},    {u'E', QStringLiteral("error limits (E:)")},
        {u'F', QStringLiteral("jumps on failure (F:)")}, {u'X', QStringLiteral("exits (X:)")},
    };
    // Three G: commands, for example, give "3 jumps (G:): not carried over"; a letter missing from
    // kNames is named as an unknown command.
    for (auto it = skipped.cbegin(); it != skipped.cend(); ++it)
        out->unmapped << QStringLiteral("%1 %2: not carried over")
                             .arg(it.value())
                             .arg(kNames.value(it.key(), QStringLiteral("unknown commands (%1:)").arg(it.key())));
    if (practiceOnly > 0)
        out->unmapped << QStringLiteral("%1 practice-only drills (d:, s:): imported as ordinary drills").arg(practiceOnly);
    if (emptyBanners > 0)
        out->unmapped << QStringLiteral("%1 banner(s) without drills (menus, titles): no lesson made").arg(emptyBanners);
    return true;
}

}  // namespace kv
