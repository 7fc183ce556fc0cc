#pragma once
// Courses of other typing tutors turned into our own: a KTouch course (XML) or a GNU Typist
// script (.typ) is read into an ImportSource, which is then written as a course file with its
// texts as drill text files in a folder beside it.
#include <QString>
#include <QStringList>
#include <vector>

namespace kv {

enum class ImportFormat { KTouch, Gtypist };

// What a source lesson holds, in order.
struct ImportPart {
    enum Kind { Page, Drill, Test } kind = Drill;
    QString caption;  // the instruction shown with it, may be empty
    QStringList lines;
};

struct ImportLesson {
    QString title;
    QString newKeys;
    std::vector<ImportPart> parts;
};

struct ImportSource {
    QString title;
    QString description;
    QString xkbLayout;  // "us", "de(neo)"; empty when the source names none
    std::vector<ImportLesson> lessons;
    // What the source holds that has no counterpart in a course, one line per kind.
    QStringList unmapped;
};

// False with *error when the file cannot be read or is not of the format.
bool ReadKTouchCourse(const QString &path, ImportSource *out, QString *error);
bool ReadGtypistScript(const QString &path, ImportSource *out, QString *error);

// The layout file ("russian.kbd") that KVKeyb.ini lists for an XKB layout, from the "' XKB"
// comment above each definition; empty when none matches exactly.
QString LayoutFileForXkb(const QString &kvkeybIni, const QString &xkbLayout);

struct ImportResult {
    // BadTarget: the output name cannot hold a course (not NAME.cnt, no such folder); nothing
    // was written.
    enum Status { Written, Exists, BadInput, WriteFailed, BadTarget } status = BadInput;
    QString error;
    QString layoutFile;     // empty when the layout was not mapped
    QStringList textFiles;  // written, relative to the course folder
    QStringList unmapped;
    int lessons = 0;
};

// The folder (beside the course, named after it) that holds the course's drill texts.
QString ImportTextFolder(const QString &courseFile);

// Whether an import into courseFile would replace something: the course file, or a text
// folder that holds files.
bool ImportWouldReplace(const QString &courseFile);

// Reads in and writes outCnt with its texts, all or nothing: both are made in a folder beside
// the target and moved into place at the end, so a failure leaves nothing new behind and an
// earlier import whole. An existing course file or text folder is never replaced unless
// force; with force the old text folder goes as a whole. kvkeybIni may be empty (no layout
// mapping).
ImportResult ImportCourse(ImportFormat format, const QString &in, const QString &outCnt,
                          const QString &kvkeybIni, bool force);

}  // namespace kv
