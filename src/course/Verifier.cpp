/*
 * Checks course files one step at a time so that a caller's window can stay live. Step first logs
 * the run, then opens each course through OpenCourse, which reads it into a private
 * VerifyEnvironment and lays out its key levels. Later calls verify one exercise each through
 * VerifyExercise, VerifyDrill and CheckText. Every finding and log line goes through Emit, which
 * reuses one TVerifyEntry and hands it to the sink. TDrillTextFiles caches folder listings and
 * file texts for the whole run. m_allowed is rebuilt for each exercise and m_typable for each
 * course, as per-UTF-16-unit lookup tables.
 */
#include "Verifier.h"

#include "CollectingDialogs.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "CourseKeyLevels.h"
#include "FileObj.h"
#include "PathResolver.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// A word boundary for GetTheNextWord and CheckText. A carriage return is deliberately not in this
// set: both callers treat it as a word of its own.
inline bool IsSeparator(QChar c)
{
    // The switch covers only the Latin-1 range, so every unit above 0xFF counts as part of a word.
    if (c.unicode() > 0xFF)
        return false;
    switch (c.unicode()) {
    case u'\t': case u' ': case u'\n': case 0x00FF: case 0: case u'/': case u'*': case u'?': case u'=':
    case u'\\': case u'-': case u'+': case u'&':
        return true;
    default:
        return false;
    }
}

// Types whose field 4 is a bare text file name, unless it is generated.
bool IsGameType(const QString &t)
{
    return t == u"WORDTRIS" || t == u"CLOUDS" || t == u"CLOUDRACE" || t == u"PIPEGAME";
}

// Mode 2 (verification) adds NEWKEYS and KEY2 to the list. So a KEY2 drill in mode 1 is not a text
// type, and GetDrillSource reports kDrillTextNone for it.
bool IsTextType(const QString &t, int mode)
{
    // Built once, on the first call, and shared by all later calls.
    static const QStringList types = {
        QStringLiteral("WORD2"),    QStringLiteral("SENTENCE2"),     QStringLiteral("PARAGRAPH2"),
        QStringLiteral("TEXT2"),    QStringLiteral("KEYBROW"),       QStringLiteral("KEYBSENTENCE"),
        QStringLiteral("KEYBPARAGRAPH"), QStringLiteral("KEYBOARD"), QStringLiteral("WORD"),
        QStringLiteral("TEXT"),     QStringLiteral("EASYEXAM"),      QStringLiteral("TEST"),
        QStringLiteral("EXAM"),     QStringLiteral("EXAM2"),         QStringLiteral("EXAMINTERNAL"),
        QStringLiteral("SENTENCE"), QStringLiteral("PARAGRAPH"),
    };
    return types.contains(t) || (mode == 2 && (t == u"NEWKEYS" || t == u"KEY2"));
}

// Field 4 values that generate their text when the drill runs.
bool IsGeneratedSource(QStringView f)
{
    // The prefixes are matched without regard to case, so "ask:x" counts as generated. NIL must be
    // the whole value.
    static const QStringView prefixes[] = {u"KEYBUILDER:", u"ASK:", u"TOUCHING:", u"PHYSGEN:", u"HOMEROW:",
                                           u"WORDBUILDER:"};
    for (QStringView p : prefixes)
        if (f.startsWith(p, Qt::CaseInsensitive))
            return true;
    return f.compare(u"NIL", Qt::CaseInsensitive) == 0;
}

// Fills src for a file-backed drill. Later status writes override earlier ones, so a name that is
// both not lower case and case-mismatched on disk ends as kDrillTextNameCase. A missing file ends
// as kDrillTextMissing. The two case statuses do not stop the read, so src.file is still set and
// the text is still checked.
void ResolveFile(TDrillSource &src, QStringView name, int mode, const QString &folder, TDrillTextFiles &files)
{
    src.fromFile = true;
    src.fileName = name.toString();
    // The same rule as a run's: a name leading out of the installation is not read.
    if (!name.trimmed().isEmpty() && !PathResolver::IsForeignAbsolute(name) && PathResolver::Confine(files.Root(folder), folder, name, &src.refusal).isEmpty()) {
        src.status = kDrillTextRefused;
        return;
    }
    if (mode == 2 && src.fileName != src.fileName.toLower())
        src.status = kDrillTextNotLower;
    const TDrillTextFiles::Lookup found = files.Find(folder, src.fileName);
    if (mode == 2 && !found.exact)
        src.status = kDrillTextNameCase;
    if (!found.exists) {
        src.status = kDrillTextMissing;
        return;
    }
    src.path = found.path;
    // src.file points into files' cache, so the TDrillTextFiles must outlive any use of src.
    const TDrillTextFiles::Text &t = files.Read(found.path);
    if (!t.readable) {
        src.status = kDrillTextUnreadable;
        return;
    }
    src.file = &t;
}

// The lines of text, without those that carry the source notice marker when drop is set.
QString WithoutMarkerLines(const QString &text)
{
    // Every line keeps its own '\n', and a last line without one is kept too. For example, "a\n" +
    // marker + "x\nb" becomes "a\nb".
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        end = end < 0 ? text.size() : end + 1;
        const QStringView line = QStringView(text).sliced(pos, end - pos);
        if (!line.startsWith(kSourceNoticeMarker))
            out += line;
        pos = end;
    }
    return out;
}

// A private environment for loading one course: its own profile key levels, expanded against
// the run's layout, and a profile nobody else sees.
class VerifyEnvironment : public TSimpleCourseEnvironment, public IKeyLevelKeyboard {
public:
    // layout.keyboard may be null, meaning the system keyboard; m_layout then stays null.
    VerifyEnvironment(const TKeyLevelLayout &layout, bool keyData) : m_layout(layout.keyboard.get())
    {
        hasUser = true;
        hasKeyData = keyData;
        materialBase = layout.materialBase;
        keyboardLanguageId = layout.languageId;
        alternativeKeyboard = QStringLiteral("pri");
        if (!layout.file.isEmpty())
            keyboardFile = layout.file;
    }

    int AddKeyLevel(const QString &keys) override
    {
        // With no layout, ExpandKeyLevel gets nullptr instead of this. If the expansion fails,
        // nothing is appended, yet the count is still returned: after two levels, a failed third
        // answers 2.
        if (const std::optional<QString> level = ExpandKeyLevel(keys, m_layout ? this : nullptr))
            keyLevels.append(*level);
        return int(keyLevels.size());
    }
    // Once cleared, SemicolonReplacement answers a null QChar for the rest of this environment's
    // life.
    void ClearSemicolonReplacement() override { semicolonReplacementCleared = true; }

    // These dereference m_layout unchecked. They rely on AddKeyLevel handing this to
    // ExpandKeyLevel only when a layout is set.
    QString GetKeysByScanCodes(const QList<int> &scanCodes) override { return m_layout->GetKeysByScanCodes(scanCodes); }
    QString HomeRow() override { return m_layout->HomeRow(); }
    QChar SemicolonReplacement() override
    {
        return semicolonReplacementCleared ? QChar() : m_layout->SemicolonReplacement();
    }

private:
    // Borrowed from layout.keyboard, not owned. The TKeyLevelLayout's keyboard must stay alive as
    // long as this environment.
    IKeyLevelKeyboard *m_layout;
};

// The parts in one allocation: a flagged installation makes millions of these.
// The parts one after another in out, which keeps its room from the last time.
void JoinInto(QString &out, std::initializer_list<QStringView> parts)
{
    // The total is summed first so that out is resized once. With parts of sizes 10, 5, 12 and 3,
    // that is one resize to 30, and a string that still owns enough room needs no new allocation.
    qsizetype size = 0;
    for (QStringView p : parts)
        size += p.size();
    out.resize(size);
    QChar *at = out.data();
    for (QStringView p : parts)
        at = std::copy(p.begin(), p.end(), at);
}

QString LayoutName(const QString &file)
{
    // An empty file name stands for the system keyboard in log lines.
    return file.isEmpty() ? QStringLiteral("of the system keyboard") : file;
}

QString Led(const TEventLoader &drill)
{
    // The drill's position for findings: lesson 3, exercise 2, event 5 gives "3.2.5".
    return QString::number(drill.LessonNumber()) + u'.' + QString::number(drill.ExerciseNumber()) + u'.' +
           QString::number(drill.EventNumber);
}

}  // namespace

TPrivateCourse::TPrivateCourse() = default;
TPrivateCourse::TPrivateCourse(TPrivateCourse &&) noexcept = default;
TPrivateCourse &TPrivateCourse::operator=(TPrivateCourse &&) noexcept = default;
TPrivateCourse::~TPrivateCourse()
{
    contents.reset();  // before the environment it was read in
}

int TPrivateCourse::LevelOf(const TExercise &exercise) const
{
    // An exercise missing from levels falls back to its own VKeyLevel.
    return levels.value(&exercise, exercise.VKeyLevel);
}

// Reads the course inside a private environment, with complaints gathered instead of shown. The
// environment is handed back even when reading fails, in which case contents is null.
TPrivateCourse LoadPrivateCourse(const QString &path, const TKeyLevelLayout &layout, bool hasKeyData)
{
    TPrivateCourse c;
    auto env = std::make_unique<VerifyEnvironment>(layout, hasKeyData);
    {
        // The environment and the collecting dialogs are installed only inside these braces, so
        // the reader's messages end up in c.messages.
        ScopedCourseEnvironment scope(env.get());
        CollectingDialogs collect(Dialogs(), false);
        ScopedDialogs installed(&collect);
        c.contents = TContents::CreateFromFile(path, 0, 35, &c.status);
        c.messages = collect.messages;
    }
    if (c.status != 0) {
        c.contents.reset();
    } else {
        // Starts the level list afresh, so the numbers LayOutKeyLevels hands out index keyLevels
        // from its start (level n at n - 1).
        env->ClearKeyLevels();
        VerifyEnvironment *e = env.get();
        c.levels = LayOutKeyLevels(*c.contents, e->MaterialBase(), [e](const QString &v) { return e->AddKeyLevel(v); });
        c.keyLevels = e->keyLevels;
    }
    c.env = std::move(env);
    return c;
}

// Words run up to a separator or a carriage return. For "ab  \r\ncd": from 0 the word is "ab" and
// the answer 2; then "\r", answer 5; then "cd", answer 8; then an empty word at the end.
qsizetype GetTheNextWord(QStringView text, qsizetype pos, QStringView &word)
{
    const qsizetype n = text.size();
    while (pos < n && IsSeparator(text[pos]))
        ++pos;
    if (pos < n && text[pos] == u'\r') {
        word = text.sliced(pos, 1);
        return pos + 1;
    }
    const qsizetype start = pos;
    while (pos < n && !IsSeparator(text[pos]) && text[pos] != u'\r')
        ++pos;
    word = text.sliced(start, pos - start);
    return pos;
}

// ---- text files ----

const QHash<QString, std::vector<TDrillTextFiles::Entry>> &TDrillTextFiles::Listing(const QString &folder)
{
    // The cache is keyed by the folder string as given; a folder that cannot be listed is cached
    // as an empty listing.
    auto it = m_listings.find(folder);
    if (it != m_listings.end())
        return *it;
    QHash<QString, std::vector<Entry>> names;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : infos)
        names[fi.fileName().toLower()].push_back({fi.fileName(), fi.isFile()});
    return *m_listings.insert(folder, std::move(names));
}

// Walks name one part at a time through cached listings. An empty name, an unknown part, or a last
// part of "." or ".." (the listings exclude them) leaves exists false.
TDrillTextFiles::Lookup TDrillTextFiles::Find(const QString &folder, const QString &name)
{
    Lookup out;
    const QString slashed = QString(name).replace(u'\\', u'/');
    // A leading slash starts the walk at the filesystem root; otherwise it starts at the cleaned
    // course folder.
    QString current = slashed.startsWith(u'/') ? QStringLiteral("/") : QDir::cleanPath(folder);
    const QStringList parts = slashed.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return out;
    bool exact = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Inner "." and ".." parts move current without a listing lookup and do not affect exact.
        if (!last && (parts[i] == u"." || parts[i] == u"..")) {
            current = QDir::cleanPath(current + u'/' + parts[i]);
            continue;
        }
        const auto &listing = Listing(current);
        const auto it = listing.find(parts[i].toLower());
        if (it == listing.end())
            return out;
        // Prefer the entry that matches exactly, then one of the right kind.
        const Entry *pick = nullptr;
        // For inner parts the last exact-name entry wins. For the last part an exact-name file
        // beats an exact-name folder, and an exact-name folder is taken only when nothing was
        // picked yet.
        for (const Entry &e : *it)
            if (e.name == parts[i] && (!last || e.isFile || !pick))
                pick = &e;
        const bool exactHere = pick != nullptr;
        if (!pick)
            pick = &it->front();
        // exact also requires the right kind: inner parts must be folders and the last part a
        // file. "texts/a.txt" reaching the folder "Texts" exists, but is not exact, which is
        // kDrillTextNameCase in mode 2.
        exact = exact && exactHere && (last ? pick->isFile : !pick->isFile);
        // At the root this avoids a doubled slash.
        current = current == u"/" ? u'/' + pick->name : current + u'/' + pick->name;
    }
    out.exists = true;
    out.exact = exact;
    out.path = current;
    return out;
}

QString TDrillTextFiles::Root(const QString &courseFolder) const
{
    return PathResolver::ConfinementRoot(m_installFolder, courseFolder);
}

// Each path is read once; failed reads are cached as unreadable too.
const TDrillTextFiles::Text &TDrillTextFiles::Read(const QString &path)
{
    auto it = m_texts.find(path);
    if (it != m_texts.end())
        return *it;
    Text t;
    TTextFile f;
    if (f.Open(path, 1) == 1) {
        const qint64 headerBytes = f.ByteGoing;
        t.readable = f.ReadAll(t.text) >= 0;
        if (t.readable && headerBytes > 4) {
            // Header lines count for line numbers; they are ASCII in every encoding we read.
            QFile raw(path);
            if (raw.open(QIODevice::ReadOnly)) {
                const QByteArray head = raw.read(headerBytes);
                t.headerLines = int(head.count('\n'));
            }
        }
    }
    return *m_texts.insert(path, std::move(t));
}

// ---- drill texts ----

TDrillSource GetDrillSource(const TEventLoader &drill, int mode, const QString &folder, TDrillTextFiles &files)
{
    // The order matters: inactive drills come first, then game types (optional "FILE:", no marker
    // dropping), then text types. Among text types, generated sources are skipped, other values
    // are inline text, and only "FILE:" names drop marker lines.
    TDrillSource src;
    const QString &type = drill.EventType;
    const QString field4 = drill.Field(4);
    if (drill.nonactive) {
        src.status = kDrillTextNone;
        return src;
    }
    if (IsGameType(type)) {
        if (field4.startsWith(u"WORDBUILDER:", Qt::CaseInsensitive) || IsGeneratedSource(field4)) {
            src.status = kDrillTextNone;
            return src;
        }
        // For game types, "FILE:x" and bare "x" name the same file.
        QStringView name = field4;
        if (name.startsWith(u"FILE:", Qt::CaseInsensitive))
            name = name.mid(5);
        ResolveFile(src, name, mode, folder, files);
        return src;
    }
    if (!IsTextType(type, mode)) {
        // Introduction pages, games without text and types we do not know have nothing to type.
        src.status = kDrillTextNone;
        return src;
    }
    if (IsGeneratedSource(field4)) {
        src.status = kDrillTextNone;
        return src;
    }
    // Field 4 itself is the text; status stays kDrillTextOk and fromFile stays false.
    if (!field4.startsWith(u"FILE:", Qt::CaseInsensitive)) {
        src.inlineText = field4;
        return src;
    }
    // For example, "FILE:Lesson1.txt" reads Lesson1.txt with marker lines dropped, and in mode 2
    // reports kDrillTextNotLower.
    src.dropMarkerLines = true;
    ResolveFile(src, QStringView(field4).mid(5), mode, folder, files);
    return src;
}

// Statuses that stop ResolveFile give an empty text. The two letter-case statuses still return the
// file's text alongside the status.
QString GetEventText(const TEventLoader &drill, int &status, int mode, const QString &folder, TDrillTextFiles &files)
{
    const TDrillSource src = GetDrillSource(drill, mode, folder, files);
    status = src.status;
    if (!src.fromFile)
        return src.inlineText;
    if (!src.file)
        return {};
    return src.dropMarkerLines ? WithoutMarkerLines(src.file->text) : src.file->text;
}

// ---- the run ----

struct TVerifier::Course {
    // Copied into the course, so the keyboard pointer env borrows stays alive as long as env.
    TKeyLevelLayout layout;  // what the key levels expand against
    // Emplaced anew for each read in OpenCourse; contents must be reset before that.
    std::optional<VerifyEnvironment> env;
    std::unique_ptr<TContents> contents;
    // The level each exercise studies up to, laid out in env's levels.
    QHash<const TExercise *, int> levels;
    QString path;
    QString folder;
    QString layoutFile;
    // The cursor Step and VerifyExercise advance: the current chapter, and the next exercise
    // within it.
    size_t lesson = 0;
    size_t exercise = 0;
    int drillsDone = 0;
    int drillCount = 0;
    // Set on the first CourseLine call, so the course file is scanned at most once.
    bool linesMapped = false;
    QHash<const TEventLoader *, int> lines;
};

TVerifier::TVerifier(TVerifySetup setup, QStringList courses, Sink sink)
    : m_setup(std::move(setup)), m_courses(std::move(courses)), m_sink(std::move(sink))
{
    // The work folder is the installation that ResolveFile confines drill file names to.
    m_files.SetInstallFolder(m_setup.workFolder);
}

TVerifier::~TVerifier() = default;

void TVerifier::Emit(TVerifyEntry::Severity severity, const QString &code, const QString &led, const QString &file,
                     int line, QString text, qsizetype wordAt, qsizetype wordSize)
{
    // Errors are counted even when there is no sink.
    if (severity == TVerifyEntry::Error)
        ++m_errors;
    // The cells repeat for every word of a line: kept from one finding to the next (unless the
    // sink took them), so the millions of findings of a flagged installation do not copy them.
    TVerifyEntry &e = m_entry;
    // A cell is assigned only when it does not already share data with its source, so repeated
    // words of one drill do not churn the cells. After a sink moved the entry out, the cells are
    // assigned afresh.
    const auto keep = [](QString &to, const QString &from) {
        if (!to.isSharedWith(from))
            to = from;
    };
    e.severity = severity;
    keep(e.code, code);
    keep(e.course, m_courseFile);
    keep(e.led, led);
    keep(e.file, file);
    e.line = line;
    if (m_course)
        keep(e.layout, m_course->layout.file);
    else
        e.layout.clear();
    e.text = std::move(text);
    e.wordAt = wordAt;
    e.wordSize = wordSize;
    // The sink gets an rvalue reference; what it does not move out stays in m_entry for the next
    // finding.
    if (m_sink)
        m_sink(std::move(e));
}

void TVerifier::EmitWord(TVerifyEntry::Severity severity, const QString &code, const QString &led,
                         const QString &file, int line, QString &text, qsizetype wordAt, qsizetype wordSize)
{
    Emit(severity, code, led, file, line, std::move(text), wordAt, wordSize);
    // If the sink left the text in place, its buffer goes back to the caller for the next word; if
    // it moved it out, text comes back empty and is rebuilt next time.
    text = std::move(m_entry.text);
}

int TVerifier::Progress() const
{
    if (m_finished)
        return ProgressMaximum();
    // m_next is already past the open course, so m_next - 1 courses are done. With 3 courses, the
    // second open (m_next 2) and 40 of 80 drills done, this gives 100 + 50 = 150 of 300.
    int done = int(std::max<qsizetype>(m_next - 1, 0)) * 100;
    if (m_course && m_course->drillCount > 0)
        done += std::min(99, m_course->drillsDone * 100 / m_course->drillCount);
    return done;
}

bool TVerifier::Step()
{
    if (m_finished)
        return false;
    // The first call only writes the two opening log lines.
    if (!m_started) {
        m_started = true;
        Log(QStringLiteral("+ Analyzing ") + QString::number(m_courses.size()) + QStringLiteral(" courses - ") +
            m_setup.courseFolder + QStringLiteral(" - layout ") + LayoutName(m_setup.keyboardFile) +
            (m_setup.courseLayout ? QStringLiteral(", or the one a course names") : QString()));
        Log(QStringLiteral("+ Folder: ") + m_setup.workFolder);
        return true;
    }
    if (m_course && m_course->contents) {
        auto &chapters = m_course->contents->Chapters;
        // Skips spent and empty chapters. A course with no exercises left falls through to close.
        while (m_course->lesson < chapters.size() &&
               m_course->exercise >= chapters[m_course->lesson]->Exercises.size()) {
            ++m_course->lesson;
            m_course->exercise = 0;
        }
        if (m_course->lesson < chapters.size()) {
            VerifyExercise();
            return true;
        }
    }
    // An unreadable course arrives here with null contents and is dropped on the next call.
    m_course.reset();
    if (m_next < m_courses.size()) {
        OpenCourse();
        return true;
    }
    // With an empty course list, the second call already ends the run.
    Finish();
    return false;
}

void TVerifier::OpenCourse()
{
    // m_next advances before anything can fail, so an unreadable course still counts toward
    // Progress.
    const QString path = m_courses[m_next++];
    const QFileInfo fi(path);
    m_courseFile = fi.fileName();
    m_lessonTitle.clear();
    m_course = std::make_unique<Course>();
    Course &c = *m_course;
    c.path = path;
    c.folder = fi.absolutePath();
    c.layout = {m_setup.layout, m_setup.materialBase, m_setup.languageId, m_setup.keyboardFile};
    QString name = m_courseFile;
    if (name.endsWith(u".cnt", Qt::CaseInsensitive))
        name.chop(4);

    int status = -1;
    QStringList messages;
    auto read = [&](bool keyData) {
        // The course reads into its own environment; its complaints go into the log, not boxes.
        c.contents.reset();
        c.env.emplace(c.layout, keyData);
        ScopedCourseEnvironment scope(&*c.env);
        CollectingDialogs collect(Dialogs(), false);
        ScopedDialogs installed(&collect);
        c.contents = TContents::CreateFromFile(path, 0, 35, &status);
        messages = collect.messages;
    };
    read(m_setup.hasKeyData);
    // Which drills are active and what key levels mean depend on the layout, so a course that
    // names its own is read again for it.
    QString why, missing;
    // The order decides: alternate keyboards, ALL and POLICY keep the run's layout. Only a
    // differing name with a courseLayout callback re-reads the course, with key data on. A name
    // equal to the run's file, compared without letter case, is simply noted as the course's own.
    if (status == 0) {
        const QString &value = c.contents->vKeyboardLayout;
        if (c.contents->alternateKeyboards) {
            why = QStringLiteral("the course allows other layouts");
        } else if (value.compare(u"ALL", Qt::CaseInsensitive) == 0) {
            why = QStringLiteral("the course is for any layout");
        } else if (value.compare(u"POLICY", Qt::CaseInsensitive) == 0) {
            why = QStringLiteral("the course leaves it to the policy");
        } else if (m_setup.courseLayout && value.compare(m_setup.keyboardFile, Qt::CaseInsensitive) != 0) {
            if (std::optional<TKeyLevelLayout> own = m_setup.courseLayout(value)) {
                c.layout = std::move(*own);
                read(true);
                why = QStringLiteral("the course's own");
            } else {
                missing = value;
                why = QStringLiteral("the course's ") + value + QStringLiteral(" cannot be loaded");
            }
        } else if (m_setup.courseLayout) {
            why = QStringLiteral("the course's own");
        }
    }
    // This also catches a failed second read. The reader's messages are not reported for an
    // unreadable course.
    if (status != 0) {
        c.contents.reset();
        Emit(TVerifyEntry::Error, QStringLiteral("course-unreadable"), {}, m_courseFile, 0,
             QStringLiteral("- FATAL ERROR: Course file cannot be read ") + path);
        return;
    }
    // Key levels are laid out in the final environment, after any second read, so they expand
    // against the layout actually used.
    c.env->ClearKeyLevels();
    c.levels = LayOutKeyLevels(*c.contents, c.env->MaterialBase(), [&c](const QString &v) { return c.env->AddKeyLevel(v); });
    Log(QStringLiteral("+ Analyzing: ") + c.contents->Name + QStringLiteral(" [") + name + QStringLiteral("] - layout ") +
        LayoutName(c.layout.file) + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
    if (!missing.isEmpty())
        Emit(TVerifyEntry::Warning, QStringLiteral("layout-missing"), {}, m_courseFile, 0,
             QStringLiteral("- WARNING: Layout ") + missing + QStringLiteral(" cannot be loaded, checked against ") +
                 LayoutName(c.layout.file));
    // A course that read with status 0 still counts each reader complaint as a fatal error.
    for (const QString &m : messages)
        Emit(TVerifyEntry::Error, QStringLiteral("course-damaged"), {}, m_courseFile, 0,
             QStringLiteral("- FATAL ERROR: Course file damaged ") + path + QStringLiteral(": ") + m);
    // Only the name before a ".cnt" ending is judged: "Basics.CNT" is flagged, "basics.CNT" is
    // not.
    if (name != name.toLower())
        Emit(TVerifyEntry::Warning, QStringLiteral("course-name-case"), {}, m_courseFile, 0,
             QStringLiteral("- WARNING: Contents filename not lowercase ") + path);
    // Counted once, for Progress; VerifyExercise adds to drillsDone one drill at a time.
    for (const auto &ch : c.contents->Chapters)
        for (const auto &ex : ch->Exercises)
            c.drillCount += ex->NumberOfEvents();
    if (m_setup.canType) {
        const QString &value = c.contents->vKeyboardLayout;
        const bool own = value.compare(u"ALL", Qt::CaseInsensitive) != 0 &&
                         value.compare(u"POLICY", Qt::CaseInsensitive) != 0 && !c.contents->alternateKeyboards;
        // canType is asked about the course's own keyboard value unless the course defers to other
        // layouts.
        c.layoutFile = own ? value : m_setup.keyboardFile;
        // Reset for each course, since layoutFile may differ; -1 marks a unit not yet asked.
        m_typable.assign(0x10000, -1);
    }
}

void TVerifier::VerifyExercise()
{
    Course &c = *m_course;
    TChapter &lesson = *c.contents->Chapters[c.lesson];
    // The post-increment moves the cursor that Step checks on the next call.
    TExercise &ex = *lesson.Exercises[c.exercise++];
    m_lessonTitle = lesson.Title;
    const QString keys = StudiedKeysOf(c.env->keyLevels, c.levels.value(&ex, ex.VKeyLevel));
    // One entry per UTF-16 unit, so CheckText can index any QChar without a bounds test.
    m_allowed.assign(0x10000, 0);
    for (QChar k : keys)
        m_allowed[k.unicode()] = 1;
    for (const auto &drill : ex.EventLoaders) {
        ++c.drillsDone;
        VerifyDrill(*drill, Led(*drill));
    }
}

int TVerifier::CourseLine(const TEventLoader &drill)
{
    Course &c = *m_course;
    // Only plain, unencrypted course files are scanned; otherwise every drill answers 0.
    if (!c.linesMapped) {
        c.linesMapped = true;
        // The drills appear in the file in the order they were read.
        QFile f(c.path);
        if (f.open(QIODevice::ReadOnly) && !c.contents->FileCrypted) {
            const QByteArray bytes = f.readAll();
            int bom = 0;
            const TextEncoding enc = SniffEncoding(bytes, &bom);
            const QStringList lines = DecodeText(QByteArrayView(bytes).sliced(bom), enc).split(u'\n');
            qsizetype at = 0;
            for (const auto &ch : c.contents->Chapters)
                for (const auto &ex : ch->Exercises)
                    for (const auto &d : ex->EventLoaders)
                        for (qsizetype i = at; i < lines.size(); ++i)
                            if (QStringView(lines[i]).trimmed() == d->EventString) {
                                c.lines.insert(d.get(), int(i) + 1);
                                at = i + 1;
                                break;
                            }
        }
    }
    // Lines are 1-based; 0 means the drill was not located.
    return c.lines.value(&drill, 0);
}

void TVerifier::VerifyDrill(const TEventLoader &drill, const QString &led)
{
    Course &c = *m_course;
    // Mode 2 adds the letter-case checks and the NEWKEYS and KEY2 types.
    const TDrillSource src = GetDrillSource(drill, 2, c.folder, m_files);
    const QString field4 = drill.Field(4);
    const QString pos = QStringLiteral("- Drill ") + led;
    auto drillError = [&](TVerifyEntry::Severity sev, const QString &code, const QString &text) {
        Emit(sev, code, led, m_courseFile, CourseLine(drill), pos + text);
    };
    // The letter-case findings only report and go on to check the text. Missing, unreadable and
    // refused texts end the drill, and kDrillTextNone is silent.
    switch (src.status) {
    case kDrillTextNameCase:
        drillError(TVerifyEntry::Error, QStringLiteral("name-case"),
                   QStringLiteral(" ERROR: file name case mixup in filesystem: ") + field4);
        break;
    case kDrillTextNotLower:
        drillError(TVerifyEntry::Warning, QStringLiteral("name-not-lower"),
                   QStringLiteral(" WARNING: Non lowercase file name ") + field4);
        break;
    case kDrillTextMissing:
        drillError(TVerifyEntry::Error, QStringLiteral("missing-text"), QStringLiteral(" FATAL ERROR: Missing Text ") + field4);
        return;
    case kDrillTextUnreadable:
        drillError(TVerifyEntry::Error, QStringLiteral("unreadable-text"),
                   QStringLiteral(" FATAL ERROR: Unreadable Text ") + field4);
        return;
    case kDrillTextRefused:
        drillError(TVerifyEntry::Error, QStringLiteral("refused-text"),
                   QStringLiteral(" FATAL ERROR: Refused Text ") + field4 + QStringLiteral(": ") + src.refusal);
        return;
    case kDrillTextNone:
        return;
    default:
        break;
    }
    const QString &text = src.fromFile ? src.file->text : src.inlineText;
    if (text.isEmpty()) {
        drillError(TVerifyEntry::Error, QStringLiteral("empty-drill"),
                   QStringLiteral(" FATAL ERROR: ") + drill.EventType + QStringLiteral(" drill is empty, ") + field4);
        return;
    }
    // File lines are counted from just after the header, and the path is given relative to the
    // course folder.
    if (src.fromFile) {
        QString rel = QDir(c.folder).relativeFilePath(src.path);
        CheckText(led, text, rel, src.file->headerLines + 1, src.dropMarkerLines);
    } else {
        // Inline text reports the drill's own line in the course file, and no marker lines are
        // dropped.
        CheckText(led, text, m_courseFile, CourseLine(drill), false);
    }
}

void TVerifier::CheckText(const QString &led, QStringView text, const QString &file, int firstLine,
                          bool dropMarkerLines)
{
    const QString pos = QStringLiteral("- Drill ") + led;
    const QString notIntroduced = QStringLiteral("not-introduced");
    const QString untypable = QStringLiteral("untypable");
    const bool typing = bool(m_setup.canType);
    const bool inCourseFile = file == m_courseFile;
    const char *allowed = m_allowed.data();
    signed char *typable = typing ? m_typable.data() : nullptr;
    int line = firstLine;
    QString cut;
    std::vector<QChar> collected, cannot;  // cleared for each word, keeping their room
    QString msg;  // a word finding's line, its room used again unless the sink keeps the line
    // The fixed parts of a word finding, built once per drill.
    const QString warnHead = pos + QStringLiteral(" WARNING: Word \"");
    const QString warnMid = QStringLiteral("\" has non-introduced keys: ");
    const QString errorHead = pos + QStringLiteral(" ERROR: Word \"");
    const QString errorMid =
        typing ? QStringLiteral("\" cannot be typed on ") + m_course->layoutFile + QStringLiteral(": ") : QString();
    // The scanner of GetTheNextWord, inlined: this loop carries whole installations.
    const QChar *p = text.data();
    const QChar *const stop = p + text.size();
    bool lineStart = true;
    // One pass over the text: it counts lines from firstLine, skips marker lines, and checks each
    // word against m_allowed and, when set, against the layout.
    while (p < stop) {
        // Stops on the '\n' without consuming it, so the next round still counts the line.
        if (lineStart && dropMarkerLines && QStringView(p, stop).startsWith(kSourceNoticeMarker)) {
            while (p < stop && *p != u'\n')
                ++p;
            continue;
        }
        lineStart = false;
        const char16_t u = p->unicode();
        if (u == u'\n') {
            ++line;
            lineStart = true;
            ++p;
            continue;
        }
        if (u == u'\r' || IsSeparator(*p)) {
            ++p;  // a carriage return is a word of one character, never checked
            continue;
        }
        const QChar *const first = p;
        bool bad = false, tagged = false;
        // A word is a run of units that are neither separators nor carriage returns. Its allowed
        // check and tag scan are done in the same pass.
        for (; p < stop && p->unicode() != u'\r' && !IsSeparator(*p); ++p) {
            const char16_t c = p->unicode();
            bad |= !allowed[c];
            tagged |= c == u'$' || c == u'"';
        }
        // Words of one unit are never reported.
        if (p - first < 2)
            continue;
        const int rowLine = line;
        QStringView w(first, p);
        // Loop tags and the source-notice marker are no typing; most words hold neither.
        if (tagged) {
            cut = w.toString();
            for (QStringView tag : {QStringView(u"$loop$"), QStringView(u"$LOOP$"), kSourceNoticeMarker}) {
                const qsizetype at = cut.indexOf(tag);
                if (at >= 0)
                    cut.remove(at, tag.size());
            }
            w = cut;
            bad = false;
            for (QChar ch : w)
                bad |= !allowed[ch.unicode()];
        }
        if (typing) {
            for (QChar ch : w) {
                signed char &t = typable[ch.unicode()];
                // canType is asked at most once per unit per course; the answer is cached as 1 or
                // 0.
                if (t < 0)
                    t = m_setup.canType(m_course->layoutFile, ch) ? 1 : 0;
                bad |= !t;
            }
        }
        if (!bad)
            continue;
        collected.clear();
        cannot.clear();
        // Offending units are kept in word order with repeats. With keys "asdf", the word "sad!x"
        // collects "!x".
        for (QChar ch : w) {
            if (!allowed[ch.unicode()])
                collected.push_back(ch);
            if (typing && !typable[ch.unicode()])
                cannot.push_back(ch);
        }
        // Inline drill text is reported at the drill's course line, whichever of its lines holds
        // the word.
        const int wordLine = inCourseFile ? firstLine : rowLine;
        if (!collected.empty()) {
            // wordAt is the head's length, so Word() recovers w from the finished line.
            JoinInto(msg, {warnHead, w, warnMid, QStringView(collected.data(), qsizetype(collected.size()))});
            EmitWord(TVerifyEntry::Warning, notIntroduced, led, file, wordLine, msg, warnHead.size(), w.size());
        }
        if (!cannot.empty()) {
            JoinInto(msg, {errorHead, w, errorMid, QStringView(cannot.data(), qsizetype(cannot.size()))});
            EmitWord(TVerifyEntry::Error, untypable, led, file, wordLine, msg, errorHead.size(), w.size());
        }
    }
}

void TVerifier::Finish()
{
    // The course file is cleared so that the closing log lines carry no course.
    m_finished = true;
    m_courseFile.clear();
    Log(QStringLiteral("Test Finished"));
    if (m_errors > 0)
        Log(QStringLiteral("There was ") + QString::number(m_errors) + QStringLiteral(" critical errors!"));
}

}  // namespace kv
