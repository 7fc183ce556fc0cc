// KTouch courses: <course> with <title>, <description>, <keyboardLayout> and <lessons> of
// <lesson> elements (<title>, <newCharacters>, <text>).
#include "CourseImport.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

namespace kv {

// Keeps a stack of the elements it descends into (course, lessons, lesson). Elements read with
// readElementText or skipped are consumed through their end tags and never pushed, so every
// EndElement seen pops the element that was pushed for it.
bool ReadKTouchCourse(const QString &path, ImportSource *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    *out = ImportSource();
    QXmlStreamReader xml(&f);
    QMap<QString, int> skipped;  // elements without a counterpart, with their count
    bool sawCourse = false;
    ImportLesson *lesson = nullptr;
    QStringList stack;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Clearing lesson at </lesson> stops title or text elements outside a lesson from
            // landing in the previous one.
            if (xml.name() == u"lesson")
                lesson = nullptr;
            stack.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // value() gives an empty string for an empty stack, the root's case.
        const QString parent = stack.value(stack.size() - 1);
        if (stack.isEmpty()) {
            if (name != u"course") {
                *error = QStringLiteral("%1 is not a KTouch course (its root is <%2>)").arg(path, name);
                return false;
            }
            sawCourse = true;
        } else if (parent == u"course" && name == u"lessons") {
        } else if (parent == u"lessons" && name == u"lesson") {
            // The lesson starts empty; its title, newCharacters and text children fill it in.
            out->lessons.emplace_back();
            lesson = &out->lessons.back();
        } else if (parent == u"course" && (name == u"title" || name == u"description" || name == u"keyboardLayout")) {
            // IncludeChildElements takes the text of nested elements as well, instead of stopping
            // at them.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            (name == u"title" ? out->title : name == u"description" ? out->description : out->xkbLayout) = text.trimmed();
            continue;  // readElementText consumed the end element
        } else if (lesson && parent == u"lesson" && (name == u"title" || name == u"newCharacters" || name == u"text")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == u"title") {
                lesson->title = text.trimmed();
            } else if (name == u"newCharacters") {
                // The new keys are kept as written, whereas titles are trimmed.
                lesson->newKeys = text;
            } else {
                // A text is split into lines with CRs removed and trailing blank lines dropped;
                // one left with no lines gives no drill and is counted below.
                QStringList lines = text.split(u'\n');
                for (QString &l : lines)
                    if (l.endsWith(u'\r'))
                        l.chop(1);
                while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                    lines.removeLast();
                if (!lines.isEmpty())
                    lesson->parts.push_back({ImportPart::Drill, QString(), lines});
            }
            continue;
        } else if (name != u"id") {
            // Identifiers have no use here; anything else is named in the report.
            ++skipped[name];
            // skipCurrentElement reads through the element's end, so it is never pushed and the
            // stack stays balanced.
            xml.skipCurrentElement();
            continue;
        } else {
            // <id> elements are skipped without being reported.
            xml.skipCurrentElement();
            continue;
        }
        // Only course, lessons and lesson reach this point.
        stack.append(name);
    }
    // The XML error is checked before sawCourse, so a malformed file reports the parser's message
    // and line number.
    if (xml.hasError()) {
        *error = QStringLiteral("%1 line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    // Reached when the document held no start element at all.
    if (!sawCourse) {
        *error = QStringLiteral("%1 is not a KTouch course").arg(path);
        return false;
    }
    for (auto it = skipped.cbegin(); it != skipped.cend(); ++it)
        out->unmapped << QStringLiteral("<%1>: %2 element(s) not carried over").arg(it.key()).arg(it.value());
    // Lessons without a drill are still imported; they are only counted for the report.
    int empty = 0;
    for (const ImportLesson &l : out->lessons)
        empty += l.parts.empty() ? 1 : 0;
    if (empty > 0)
        out->unmapped << QStringLiteral("%1 lesson(s) without text: imported without a drill").arg(empty);
    return true;
}

}  // namespace kv
