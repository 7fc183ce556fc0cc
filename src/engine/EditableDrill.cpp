#include "EditableDrill.h"

#include "AtomicFile.h"
#include "DrillEnv.h"
#include "DrillTables.h"
#include "DrillText.h"
#include "DrillTextFile.h"
#include "EventLdr.h"
#include "KeyDataExt.h"
#include "KeySequenceGenerator.h"
#include "PathResolver.h"
#include "Services.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>

namespace kv {

namespace {

const QString kNoText = QStringLiteral("This drill has no text to make editable.");
const QString kHasFile = QStringLiteral("This drill has its own text file already.");

bool TypeIs(const TEventLoader &drill, std::initializer_list<QStringView> types)
{
    for (QStringView t : types)
        if (drill.EventType.compare(t, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The file name stands bare in field 4 of these games.
bool BareName(const TEventLoader &drill) { return TypeIs(drill, {u"WORDTRIS", u"CLOUDS"}); }

QString HomeRowOf(IDrillEnvironment &env)
{
    const TKeyDataExt *keys = env.KeyData();
    return keys ? keys->HomeRow : QString();
}

EditableText Refuse(const QString &why)
{
    EditableText t;
    t.refused = why;
    return t;
}

EditableText Failed(const QString &why)
{
    ReportError(-501, why);
    EditableText t = Refuse(why);
    t.reported = true;
    return t;
}

QStringList Lines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

// One step: field 4 of the drill at path between the generator and the new file. The file is
// written before the push; an undo removes it only while it holds what this step wrote, and a
// redo writes it again when it is gone.
class MakeEditableCommand : public QUndoCommand {
public:
    MakeEditableCommand(CourseDocument &doc, CoursePath path, TEventLoader before, QString file, QByteArray bytes,
                        const QString &text)
        : QUndoCommand(text), m_doc(doc), m_path(std::move(path)), m_before(std::move(before)),
          m_after(*doc.DrillAt(m_path)), m_file(std::move(file)), m_bytes(std::move(bytes))
    {
    }

    void redo() override
    {
        // The first redo comes from the push: field 4 is set and the file written already.
        if (!m_applied) {
            if (!QFileInfo::exists(m_file)) {
                QString error;
                if (!PathResolver::MayWrite(m_file, &error) || !AtomicWriter::WriteFile(m_file, m_bytes, &error))
                    ReportError(-501, QStringLiteral("File ") + m_file + QStringLiteral(" write error: ") + error);
            }
            Apply(m_after);
        }
        m_applied = false;
        emit m_doc.drillChanged(m_path);
    }

    void undo() override
    {
        Apply(m_before);
        // An author's saved edits or a file put there since stay.
        QFile f(m_file);
        if (QFileInfo(m_file).isFile() && f.open(QIODevice::ReadOnly) && f.readAll() == m_bytes) {
            f.close();
            f.remove();
        }
        emit m_doc.drillChanged(m_path);
    }

private:
    void Apply(const TEventLoader &drill)
    {
        TEventLoader *d = m_doc.DrillAt(m_path);
        if (!d)
            return;
        d->AssignInPlace(drill);
    }

    CourseDocument &m_doc;
    CoursePath m_path;
    TEventLoader m_before;
    TEventLoader m_after;
    QString m_file;
    QByteArray m_bytes;
    bool m_applied = true;
};

}  // namespace

EditableText MakeEditableText(const TEventLoader &drill, IDrillEnvironment &env, IKeySequenceGenerator &generator)
{
    const QString f4 = drill.FieldCount() >= 4 ? drill.Field(4) : QString();
    if (TypeIs(drill, {u"BUBBLES", u"ABC", u"BUILDER", u"TEST", u"HTMLMESSAGE"}) || f4.trimmed().isEmpty() ||
        f4.compare(kSourceNone, Qt::CaseInsensitive) == 0 || f4.compare(kSourceKeys, Qt::CaseInsensitive) == 0)
        return Refuse(kNoText);
    EditableText t;
    switch (ClassifyTextSource(f4)) {
    case TextSourceKind::Nil:
    case TextSourceKind::AskTest:
        return Refuse(kNoText);
    case TextSourceKind::File:
        return Refuse(kHasFile);
    case TextSourceKind::KeyBuilder: {
        QString keys = f4.mid(kSourceKeyBuilder.size());
        if (keys.compare(QLatin1String("HOMEROW"), Qt::CaseInsensitive) == 0)
            keys = HomeRowOf(env);
        // Escaping off: a text file is typed as it stands, as a run reads it.
        const QStringList series = keys.isEmpty() ? QStringList() : generator.Generate(keys, drill.KeyLevel, false, 8);
        if (series.isEmpty())
            return Failed(QStringLiteral("Keybuilder: ") + keys + QStringLiteral(" no key sequence available"));
        // The builder's own blanks part groups of four to six keys; the drill shows fours.
        for (const QString &line : series)
            t.lines << GroupKeySeries(QString(line).remove(u' ')).trimmed();
        break;
    }
    case TextSourceKind::WordBuilder: {
        const QString keys = f4.mid(kSourceWordBuilder.size());
        t.lines = keys.isEmpty() ? QStringList() : generator.FindWords(keys, drill.KeyLevel, 6);
        if (t.lines.isEmpty())
            return Failed(QStringLiteral("No words were found for keys: ") + keys +
                          QStringLiteral("\rPlease update the Review Data first!"));
        break;
    }
    case TextSourceKind::Touching:
    case TextSourceKind::PhysGen:
    case TextSourceKind::HomeRow: {
        // What a run makes of it (touch keys, finger patterns of 200 keys, the home row).
        QStringList params = drill.RowList();
        const QString text = MakeDrillText(f4, QString(), env, DrillTextOptions(), params);
        if (text.trimmed().isEmpty())
            return Failed(QStringLiteral("No text could be made from ") + f4);
        t.lines = Lines(text);
        break;
    }
    case TextSourceKind::Other:
        // A game's bare field 4 names its file; any other is the drill's inline text.
        if (BareName(drill))
            return Refuse(kHasFile);
        t.lines = Lines(f4);
        break;
    }
    t.ok = true;
    return t;
}

QString EditableFileName(const TEventLoader &drill, const DrillEditContext &ctx)
{
    TEventLoader named = drill;
    named.DataFileName.clear();
    return EventTextFileName(named, ctx);
}

QString EditableField4(const TEventLoader &drill, const QString &fileName)
{
    return BareName(drill) ? fileName : QStringLiteral("file:") + fileName;
}

MadeEditable MakeDrillEditable(CourseDocument &doc, const CoursePath &path, const DrillEditContext &ctx,
                               IDrillEnvironment &env, IKeySequenceGenerator &generator)
{
    MadeEditable r;
    TEventLoader *drill = doc.DrillAt(path);
    if (!drill || path.size() != 3)
        return r;
    if (doc.Course().LoadStatus != 0) {
        r.error = QStringLiteral("The course could not be read completely; its drills are not changed.");
        r.reported = true;
        ReportError(-501, r.error);
        return r;
    }
    r.oldField4 = drill->Field(4);
    const EditableText text = MakeEditableText(*drill, env, generator);
    if (!text.ok) {
        r.error = text.refused;
        r.reported = text.reported;
        return r;
    }
    r.lines = text.lines;

    r.fileName = EditableFileName(*drill, ctx);
    const QString root = ctx.installFolder.isEmpty() ? ctx.courseFolder : ctx.installFolder;
    QString why;
    r.path = PathResolver::Confine(root, ctx.courseFolder, r.fileName, &why);
    if (r.path.isEmpty() || QFileInfo::exists(r.path)) {
        r.error = QStringLiteral("File ") + r.fileName + QStringLiteral(" write error: ") +
                  (why.isEmpty() ? QStringLiteral("the name is taken") : why);
        r.reported = true;
        ReportError(-501, r.error);
        return r;
    }
    const QStringList lines = kv::app::NormaliseDrillLines(r.lines, TypeIs(*drill, {u"KEY2"}), false);
    if (!kv::app::WriteDrillText(r.path, lines, kv::app::DrillTextFile(), &why)) {
        r.error = QStringLiteral("File ") + r.fileName + QStringLiteral(" write error: ") + why;
        r.reported = true;
        ReportError(-501, r.error);
        return r;
    }
    r.lines = lines;
    QByteArray bytes;
    if (QFile f(r.path); f.open(QIODevice::ReadOnly))
        bytes = f.readAll();

    // Only now, with the file there, does the drill change.
    const TEventLoader before = *drill;
    r.newField4 = EditableField4(*drill, r.fileName);
    SetDrillField(*drill, 4, r.newField4);
    doc.Push(new MakeEditableCommand(doc, path, before, r.path, bytes, QStringLiteral("Make Drill Editable")));
    r.done = true;
    return r;
}

}  // namespace kv
