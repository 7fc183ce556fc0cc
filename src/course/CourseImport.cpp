#include "CourseImport.h"

#include "AtomicFile.h"
#include "Contents.h"
#include "CourseFile.h"
#include "TextCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Before anything is read or written: the name must be NAME.cnt in a folder that exists.
bool TargetNameOk(const QString &outCnt, QString *error)
{
    const QFileInfo info(outCnt);
    const QString name = info.fileName();
    if (!name.endsWith(QLatin1String(".cnt"), Qt::CaseInsensitive) || name.size() <= 4) {
        *error = QStringLiteral("%1 is no course file name (NAME.cnt)").arg(outCnt);
        return false;
    }
    if (!info.absoluteDir().exists()) {
        *error = QStringLiteral("the folder %1 does not exist").arg(info.absolutePath());
        return false;
    }
    return true;
}

// What stands in the way even of a forced import: a folder where the course goes, something
// other than a folder where its texts go.
bool TargetPlaceFree(const QString &outCnt, const QString &folder, QString *error)
{
    if (QFileInfo(outCnt).isDir()) {
        *error = QStringLiteral("%1 is a folder, not a course file").arg(outCnt);
        return false;
    }
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("%1 is in the place of the course's text folder").arg(folder);
        return false;
    }
    return true;
}

// An import killed half-way leaves its hidden work folder; the next import of the same name
// removes those untouched for a while (one running now keeps writing into its own).
void RemoveStaleStages(const QDir &folder, const QString &stem)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleLeftoverSecs);
    const QString prefix = QStringLiteral(".%1.import-").arg(stem);
    for (const QFileInfo &fi : folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (fi.fileName().startsWith(prefix) && fi.fileName().size() == prefix.size() + 6 &&
            fi.lastModified().toUTC() < before)
            QDir(fi.absoluteFilePath()).removeRecursively();
}

bool Rename(const QString &from, const QString &to)
{
    // rename(2): a course file in the way is replaced in one step.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The staged course and texts take the place of the old ones. The old text folder moves into
// the staging folder (and goes with it); any failure puts back what was there.
bool MoveIntoPlace(const QString &stage, const QString &outCnt, const QString &folder, QString *error)
{
    const QString stagedCnt = QDir(stage).filePath(QFileInfo(outCnt).fileName());
    const QString stagedTexts = QDir(stage).filePath(QFileInfo(folder).fileName());
    const QString oldTexts = QDir(stage).filePath(QStringLiteral("replaced texts"));
    const bool hadTexts = QFileInfo(folder).isDir();
    if (hadTexts && !Rename(folder, oldTexts)) {
        *error = QStringLiteral("cannot move the old texts %1 aside: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!Rename(stagedTexts, folder)) {
        *error = QStringLiteral("cannot move the texts into %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        if (hadTexts)
            Rename(oldTexts, folder);
        return false;
    }
    if (!Rename(stagedCnt, outCnt)) {
        *error = QStringLiteral("cannot move the course into %1: %2").arg(outCnt, QString::fromLocal8Bit(std::strerror(errno)));
        Rename(folder, stagedTexts);
        if (hadTexts)
            Rename(oldTexts, folder);
        return false;
    }
    return true;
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

bool ImportWouldReplace(const QString &courseFile)
{
    return QFileInfo::exists(courseFile) || FolderHasEntries(ImportTextFolder(courseFile));
}

ImportResult ImportCourse(ImportFormat format, const QString &in, const QString &outCnt,
                          const QString &kvkeybIni, bool force)
{
    ImportResult r;
    if (!TargetNameOk(outCnt, &r.error)) {
        r.status = ImportResult::BadTarget;
        return r;
    }
    ImportSource src;
    const bool read = format == ImportFormat::KTouch ? ReadKTouchCourse(in, &src, &r.error)
                                                     : ReadGtypistScript(in, &src, &r.error);
    if (!read) {
        r.status = ImportResult::BadInput;
        return r;
    }
    const QString folder = ImportTextFolder(outCnt);
    const QString stem = QFileInfo(folder).fileName();
    if (!force && ImportWouldReplace(outCnt)) {
        r.status = ImportResult::Exists;
        r.error = QFileInfo::exists(outCnt) ? QStringLiteral("%1 already exists").arg(outCnt)
                                            : QStringLiteral("%1 already holds files").arg(folder);
        return r;
    }
    if (!TargetPlaceFree(outCnt, folder, &r.error)) {
        r.status = ImportResult::WriteFailed;
        return r;
    }
    r.unmapped = src.unmapped;
    r.layoutFile = LayoutFileForXkb(kvkeybIni, src.xkbLayout);
    if (src.xkbLayout.isEmpty())
        r.unmapped << QStringLiteral("keyboard layout: the source names none; the course is for any layout");
    else if (r.layoutFile.isEmpty())
        r.unmapped << QStringLiteral("keyboard layout %1: no layout file of ours; the course is for any layout")
                          .arg(src.xkbLayout);

    // Everything is made in a folder beside the target, which goes with whatever it still
    // holds; the course and its texts keep there the names they get in place.
    const QFileInfo target(outCnt);
    RemoveStaleStages(target.absoluteDir(), stem);
    QTemporaryDir stage(target.absoluteDir().filePath(QStringLiteral(".%1.import-XXXXXX").arg(stem)));
    const QString stagedCnt = stage.isValid() ? QDir(stage.path()).filePath(target.fileName()) : QString();
    const QString stagedTexts = stage.isValid() ? QDir(stage.path()).filePath(stem) : QString();
    if (!stage.isValid() || !QDir().mkpath(stagedTexts)) {
        r.status = ImportResult::WriteFailed;
        r.error = QStringLiteral("cannot make a folder in %1: %2").arg(target.absolutePath(), stage.errorString());
        return r;
    }

    TContents course(outCnt, 0, -1, true);
    course.Name = src.title.simplified();
    course.Description = src.description.simplified();
    course.vKeyboardLayout = r.layoutFile.isEmpty() ? QStringLiteral("ALL") : r.layoutFile;
    course.DefaultDuration = kLessonMinutes;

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
            if (!WriteText(QDir(stagedTexts).filePath(name), part.lines, &error)) {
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
    if (course.SaveToFile(stagedCnt) != 0) {
        r.status = ImportResult::WriteFailed;
        r.error = course.LastSaveError;
        return r;
    }
    // Read back as the editor reads it and written again: the durations are then the ones
    // every later save keeps, and a course that does not read back is not reported as written.
    int status = -1;
    const auto back = TContents::CreateForListing(stagedCnt, &status);
    if (status != 0 || back->Chapters.size() != course.Chapters.size() || back->SaveToFile(stagedCnt) != 0) {
        r.status = ImportResult::WriteFailed;
        r.error = status != 0 ? QStringLiteral("%1 was written but does not read back").arg(outCnt)
                              : back->LastSaveError.isEmpty() ? QStringLiteral("%1 reads back with %2 lessons instead of %3")
                                                                    .arg(outCnt)
                                                                    .arg(back->Chapters.size())
                                                                    .arg(course.Chapters.size())
                                                              : back->LastSaveError;
        return r;
    }
    if (!MoveIntoPlace(stage.path(), outCnt, folder, &r.error)) {
        r.status = ImportResult::WriteFailed;
        return r;
    }
    r.status = ImportResult::Written;
    return r;
}

}  // namespace kv
