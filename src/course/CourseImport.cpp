#include "CourseImport.h"

#include "AtomicFile.h"
#include "Contents.h"
#include "CourseFile.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

constexpr int kLessonMinutes = 35;

QString ReadAllText(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return {};
    }
    const QByteArray data = f.readAll();
    int bom = 0;
    const TextEncoding enc = SniffEncoding(data, &bom);
    return DecodeText(QByteArrayView(data).sliced(bom), enc);
}

// A text that goes into a course line or a drill field: one line, no field delimiters left
// dangling.
QString FieldText(const QString &text)
{
    QString v = text.simplified();
    while (v.endsWith(u'%'))
        v.chop(1);
    return CourseValue(v);
}

QString DefaultCaption(ImportPart::Kind kind)
{
    switch (kind) {
    case ImportPart::Page:
        return QStringLiteral("Introduction");
    case ImportPart::Test:
        return QStringLiteral("Speed test");
    case ImportPart::Drill:
        break;
    }
    return QStringLiteral("Drill");
}

// A text file of the course: the code page when every character fits, else UTF-8 with a mark.
bool WriteText(const QString &path, const QStringList &lines, QString *error)
{
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    const EncodedFile file = EncodeForWrite(text, TextEncoding::CodePage, false);
    return AtomicWriter::WriteFile(path, file.bytes, error);
}

bool FolderHasEntries(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return false;
    return !info.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

}  // namespace

QString LayoutFileForXkb(const QString &kvkeybIni, const QString &xkbLayout)
{
    if (kvkeybIni.isEmpty() || xkbLayout.isEmpty())
        return {};
    QString error;
    const QString text = ReadAllText(kvkeybIni, &error);
    const QString wanted = xkbLayout.trimmed().remove(u' ');
    QString comment;  // the XKB name of the comment above the current line
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'\'')) {
            const QString c = line.mid(1).trimmed();
            if (c.startsWith(u"XKB "))
                comment = c.mid(4).section(u' ', 0, 0);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !comment.isEmpty() && comment.compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).section(u';', 0, 0).trimmed();
        if (!line.isEmpty())
            comment.clear();
    }
    return {};
}

QString ImportTextFolder(const QString &courseFile)
{
    const QFileInfo info(courseFile);
    return info.dir().filePath(info.completeBaseName());
}

ImportResult ImportCourse(ImportFormat format, const QString &in, const QString &outCnt,
                          const QString &kvkeybIni, bool force)
{
    ImportResult r;
    ImportSource src;
    const bool read = format == ImportFormat::KTouch ? ReadKTouchCourse(in, &src, &r.error)
                                                     : ReadGtypistScript(in, &src, &r.error);
    if (!read) {
        r.status = ImportResult::BadInput;
        return r;
    }
    const QString folder = ImportTextFolder(outCnt);
    const QString stem = QFileInfo(folder).fileName();
    if (!force && (QFileInfo::exists(outCnt) || FolderHasEntries(folder))) {
        r.status = ImportResult::Exists;
        r.error = QFileInfo::exists(outCnt) ? QStringLiteral("%1 already exists").arg(outCnt)
                                            : QStringLiteral("%1 already holds files").arg(folder);
        return r;
    }
    r.unmapped = src.unmapped;
    r.layoutFile = LayoutFileForXkb(kvkeybIni, src.xkbLayout);
    if (src.xkbLayout.isEmpty())
        r.unmapped << QStringLiteral("keyboard layout: the source names none; the course is for any layout");
    else if (r.layoutFile.isEmpty())
        r.unmapped << QStringLiteral("keyboard layout %1: no layout file of ours; the course is for any layout")
                          .arg(src.xkbLayout);

    TContents course(outCnt, 0, -1, true);
    course.Name = src.title.simplified();
    course.Description = src.description.simplified();
    course.vKeyboardLayout = r.layoutFile.isEmpty() ? QStringLiteral("ALL") : r.layoutFile;
    course.DefaultDuration = kLessonMinutes;

    if (!QDir().mkpath(folder)) {
        r.status = ImportResult::WriteFailed;
        r.error = QStringLiteral("cannot make the folder %1").arg(folder);
        return r;
    }
    int lessonNo = 0;
    for (const ImportLesson &lesson : src.lessons) {
        ++lessonNo;
        auto chapter = std::make_unique<TChapter>();
        chapter->Title = lesson.title.simplified();
        chapter->PractiseTime = kLessonMinutes;
        chapter->VDuration = kLessonMinutes;
        const QString keys = QString(lesson.newKeys).remove(u'\n').remove(u'\r');
        QString keyLine;
        if (!keys.trimmed().isEmpty()) {
            keyLine = QStringLiteral("new keys=") + keys;
            chapter->KeyLevelDataList.append(keyLine);
        }
        int partNo = 0;
        for (const ImportPart &part : lesson.parts) {
            ++partNo;
            const QString name = QStringLiteral("l%1_%2.txt").arg(lessonNo, 3, 10, QChar(u'0')).arg(partNo);
            QString error;
            if (!WriteText(QDir(folder).filePath(name), part.lines, &error)) {
                r.status = ImportResult::WriteFailed;
                r.error = error;
                return r;
            }
            // A drill text file takes its leading "$" lines for settings, not for text.
            if (!part.lines.isEmpty() && part.lines.first().startsWith(u'$'))
                r.unmapped << QStringLiteral("lesson %1, part %2: the text starts with \"$\", which a text file takes "
                                             "for a setting line").arg(lessonNo).arg(partNo);
            const QString rel = stem + u'/' + name;
            r.textFiles << rel;
            auto ex = std::make_unique<TExercise>();
            ex->ExerciseType = part.caption.simplified().isEmpty() ? DefaultCaption(part.kind) : part.caption.simplified();
            if (partNo == 1 && !keyLine.isEmpty()) {
                ex->KeyLevelList.append(keyLine);
                ex->AddEvent(TEventLoader::CreateFromString(QStringLiteral("EVENT=KEYINTRO;1;NIL;newkeys;SHOW")));
            }
            QString line;
            switch (part.kind) {
            case ImportPart::Page:
                line = QStringLiteral("EVENT=MESSAGE;1;FILE:%1;%2").arg(rel, FieldText(ex->ExerciseType));
                break;
            case ImportPart::Drill:
                line = QStringLiteral("EVENT=TEXT2;5;FILE:%1;false;0;0;0;0;0;0;0;0;0;0;0").arg(rel);
                break;
            case ImportPart::Test:
                line = QStringLiteral("EVENT=EXAM2;5;FILE:%1;false;0;0;0;0;0;0;0;0;0;0;0").arg(rel);
                break;
            }
            ex->AddEvent(TEventLoader::CreateFromString(line));
            chapter->AddExercise(std::move(ex));
        }
        course.AddChapter(std::move(chapter));
    }
    r.lessons = lessonNo;
    if (course.SaveToFile(outCnt) != 0) {
        r.status = ImportResult::WriteFailed;
        r.error = course.LastSaveError;
        return r;
    }
    // Read back as the editor reads it and written again: the durations are then the ones
    // every later save keeps, and a course that does not read back is not reported as written.
    int status = -1;
    const auto back = TContents::CreateForListing(outCnt, &status);
    if (status != 0 || back->Chapters.size() != course.Chapters.size() || back->SaveToFile(outCnt) != 0) {
        r.status = ImportResult::WriteFailed;
        r.error = status != 0 ? QStringLiteral("%1 was written but does not read back").arg(outCnt)
                              : back->LastSaveError.isEmpty() ? QStringLiteral("%1 reads back with %2 lessons instead of %3")
                                                                    .arg(outCnt)
                                                                    .arg(back->Chapters.size())
                                                                    .arg(course.Chapters.size())
                                                              : back->LastSaveError;
        return r;
    }
    r.status = ImportResult::Written;
    return r;
}

}  // namespace kv
