#pragma once
// A course: one ".cnt" file with the course settings and its lessons, exercises and drills.
#include "Chapter.h"
#include "CourseEnv.h"
#include "TextCodec.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class TCourseFileWriter;
class TStreamFile;

class TContents {
public:
    // Start values only; LoadFromFile reads. A listing course has no effect on the user
    // profile, the text table or the key data, and its bookmark saves no results.
    TContents(const QString &fileName, int revisionMode, int practiseTime, bool listOnly = false);
    ~TContents();
    TContents(const TContents &) = delete;
    TContents &operator=(const TContents &) = delete;

    // *status: 0 when read, -1 when the file is missing or cannot be read, -2 when nothing
    // course-like was read from it (no header, no lesson, no course key). opened: the file
    // already opened (and perhaps split into lines) by TStreamFile::Open(fileName), read from
    // its start instead of opening it here.
    static std::unique_ptr<TContents> CreateFromFile(const QString &fileName, int revisionMode,
                                                     int practiseTime, int *status = nullptr,
                                                     TStreamFile *opened = nullptr);
    static std::unique_ptr<TContents> CreateForListing(const QString &fileName, int *status = nullptr);
    // Reading packs each exercise's drills (see TDrillList); off, they stay objects, as the
    // comparison of both ways needs. Process-wide.
    static void SetPackDrills(bool pack);

    int LoadFromFile(const QString &fileName, TStreamFile *opened = nullptr);
    // Writes the whole course atomically: 0 on success, else -1 with the old file untouched
    // (LastSaveError says why).
    int SaveToFile(const QString &fileName);

    // "C:\kv\lessons\en01.cnt" -> "EN01", and back to "EN01.CNT".
    static QString FileNameToCourseID(const QString &fileName);
    static QString CourseIDToFileName(const QString &courseId);

    QStringList LessonList(bool withPrefix, bool noNumber) const;
    // Sum of the lessons' practice times.
    int TotalTime();
    // Appends a lesson, makes the course its parent and numbers it.
    TChapter *AddChapter(std::unique_ptr<TChapter> chapter);

    bool nosemicolonReplacement = false;
    QString VCourseID;
    QString vKeyboardLayout = QStringLiteral("ALL");
    std::vector<std::unique_ptr<TChapter>> Chapters;
    QString KeyboardBase;
    QString vWizardName;
    std::unique_ptr<ICourseBookMark> vBookMark;
    // Unsaved changes: kept by the course's CourseDocument (its undo stack is not clean).
    bool EditorChanges = false;
    bool custom_course = false;
    QString crs_icon;
    bool alternateKeyboards = false;
    QString goalinfo;
    QString loadicr;
    int speedbar_maxdef = 0;
    int accuracybar_mindef = 0;
    bool staticDurationsystem = false;
    // Position of the default lesson time in DurationChoices, counting from 0.
    int staticDefaultduration = 0;
    bool dynamicCourse = false;
    std::optional<QStringList> DurationChoices;
    std::optional<QStringList> accuracygoals;
    int EventDurationMargin = 0;
    int DynamicDurationMargin = 0;
    // Whether the file gave these, so a course of the relative system writes them back.
    bool hadDefaultduration = false;
    bool hadEventDurationMargin = false;
    bool hadDynamicDurationMargin = false;
    QString lang;
    bool ListOnly = false;
    int newkeysloops = 0;
    int wordloop = 0;
    int wordmaxloop = 0;
    int PractiseTime = 0;
    int DefaultDuration = -1;
    QString PureFileName;
    QString aiccname;
    QString Name;
    QString Description;

    // How the file was read, so a save keeps its encoding and its "$encode" line (empty when
    // the header had none).
    TextEncoding FileEncoding = TextEncoding::CodePage;
    QString EncodeName;
    // The course's own "$copyright" header line as read; a course without one gets ours.
    QString CopyrightLine;
    bool FileHadBom = false;
    bool FileCrypted = false;
    int LoadStatus = -1;
    // Errors the reader reported about the file's contents (a cut-short lesson ...): such a
    // course is only partly read.
    int ReadErrors = 0;
    QString LastSaveError;

private:
    void ChooseLayout(const QString *value);
    void WriteLines(TCourseFileWriter &w, const QString &encodeName);
    void SettleDurations();
};

}  // namespace kv
