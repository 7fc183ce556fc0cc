#include "EventLdr.h"

#include "Chapter.h"
#include "CourseFile.h"
#include "DrillTables.h"
#include "Exercise.h"
#include "Sanitizer.h"
#include "StrUtils.h"

#include <new>
#include <vector>

namespace kv {

namespace {

// Drill objects freed go on a list of the freeing thread that its next ones are taken from;
// the memory stays with the list (at most the drills of the largest course read, once they
// are packed). Sanitizer builds use the heap, which checks every use.
constexpr bool kPoolDrills = !kAddressSanitized;

struct FreeDrill {
    FreeDrill *next;
};

thread_local FreeDrill *t_freeDrills = nullptr;

constexpr int kDrillsPerSlab = 256;

// Selectors and type keywords in upper case, shared by every drill that names them.
const QString &UpperWord(QStringView word, QString &scratch)
{
    static const std::vector<QString> words = [] {
        std::vector<QString> w;
        for (const DrillSelector &s : kDrillSelectors)
            w.push_back(s.selector.toString());
        for (const DrillType &t : kDrillTypes)
            w.push_back(t.keyword.toString());
        return w;
    }();
    for (const QString &w : words)
        if (w.size() == word.size() && QStringView(w) == word)
            return w;
    scratch = word.toString().toUpper();
    for (const QString &w : words)
        if (w == scratch)
            return w;
    return scratch;
}

}  // namespace

void *TEventLoader::operator new(std::size_t size)
{
    if (!kPoolDrills || size != sizeof(TEventLoader))
        return ::operator new(size);
    if (!t_freeDrills) {
        static_assert(sizeof(TEventLoader) >= sizeof(FreeDrill) && alignof(TEventLoader) <= alignof(std::max_align_t));
        char *slab = static_cast<char *>(::operator new(sizeof(TEventLoader) * kDrillsPerSlab));
        for (int i = kDrillsPerSlab - 1; i >= 0; --i)
            t_freeDrills = new (slab + i * sizeof(TEventLoader)) FreeDrill{t_freeDrills};
    }
    FreeDrill *d = t_freeDrills;
    t_freeDrills = d->next;
    return d;
}

void TEventLoader::operator delete(void *p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (!kPoolDrills || size != sizeof(TEventLoader)) {
        ::operator delete(p);
        return;
    }
    t_freeDrills = new (p) FreeDrill{t_freeDrills};
}

std::unique_ptr<TEventLoader> TEventLoader::CreateFromString(const QString &line)
{
    auto e = std::make_unique<TEventLoader>();
    e->ParseFromString(line);
    return e;
}

void TEventLoader::Reset()
{
    nonactive = false;
    ResultShowMode = 0;
    SaveResults = false;
    ResultIDFormat = QStringLiteral("BKM");
    ResultTestName.clear();
    ShowCancel = true;
    ShowMenu = false;
    CustomWordList.clear();
    CustomChars.clear();
}

void TEventLoader::ParseFromString(const QString &line)
{
    ParseFromString(line, TLineFields(line, u"=;", 4));  // the fields it reads
}

void TEventLoader::ParseFromString(const QString &line, const TLineFields &f)
{
    Reset();
    // The whole line is kept, in the text it was read in: cutting it or passing it through the
    // code page would lose drill text on the next save.
    EventString = line;
    m_rowList.clear();
    m_rowListMade = false;
    QString scratch;
    eventKeyboard = f.size() > 0 ? UpperWord(f[0], scratch) : QString();
    EventType = f.size() > 1 ? UpperWord(f[1], scratch) : QString();
    VDuration = VDurationRatio = f.size() > 2 ? CourseInt(f[2]) : 0;
    DataFileName = f.size() > 3 ? DrillDataFileName(f[3]) : QString();
}

const QStringList &TEventLoader::RowList() const
{
    if (!m_rowListMade) {
        m_rowList = SplitFields(EventString, u"=;");
        m_rowListMade = true;
    }
    return m_rowList;
}

QStringList &TEventLoader::MutableRowList()
{
    RowList();
    return m_rowList;
}

void TEventLoader::AssignInPlace(const TEventLoader &from)
{
    TExercise *parent = Parent;
    const int number = EventNumber;
    *this = from;
    Parent = parent;
    EventNumber = number;
}

void TEventLoader::SetRowList(const QStringList &fields)
{
    m_rowList = fields;
    m_rowListMade = true;
}

QString TEventLoader::Field(int n) const
{
    const QStringList &f = RowList();
    return n >= 1 && n <= f.size() ? f[n - 1] : QString();
}

bool TEventLoader::HasGoals() const
{
    return RowList().size() >= kGoalFieldsMinimum;
}

QString TEventLoader::WrittenField(qsizetype index) const
{
    const QStringList &row = RowList();
    const QString &f = row[index];
    const bool last = index == row.size() - 1;
    if (last) {
        // Blanks at the line's end are trimmed away by the reader; a field of nothing else is
        // closed with ";" so that it keeps its place.
        const QString v = CourseLineValue(f);
        return v.isEmpty() && !f.isEmpty() ? CourseValue(f) + u';' : v;
    }
    // An empty field would vanish on reading and shift every later field.
    if (f.isEmpty())
        return QStringLiteral(" ");
    QString v = CourseValue(f);
    // A "%" right before the delimiter would glue the next field onto this one.
    if (v.endsWith(u'%')) {
        if (index == 4 && EventType == u"KEYINTRO") {
            v.chop(1);
            v.append(u"%25");
        } else {
            v.append(u' ');
        }
    }
    return v;
}

int TEventLoader::WrittenMinutes() const
{
    const int minutes = VDuration / 60;
    return VDuration > 0 && minutes == 0 ? 1 : minutes;  // 0 would read back as an untimed drill
}

QString TEventLoader::UpdateString()
{
    EventString = WrittenLine();
    return EventString;
}

QString TEventLoader::UpdateString(int duration)
{
    EventString = WrittenLine(duration);
    return EventString;
}

QString TEventLoader::WrittenLine() const
{
    if (Parent)
        for (size_t d = 0; d < Parent->EventLoaders.size(); ++d)
            if (Parent->EventLoaders[d].get() == this)
                return WrittenLine(Parent->WrittenDrillValues()[d]);
    return WrittenLine(WrittenMinutes());
}

QString TEventLoader::WrittenLine(int duration) const
{
    const QStringList &row = RowList();
    if (row.size() < 3)
        return EventString;  // nothing to rebuild: written back exactly as read
    QString s;
    s.reserve(EventString.size() + 16);
    s.append(CourseValue(eventKeyboard)).append(u'=').append(CourseValue(EventType)).append(u';');
    if (nonactive)
        s.append(WrittenField(2));
    else
        s.append(QString::number(duration));
    for (qsizetype i = 3; i < row.size(); ++i)
        s.append(u';').append(WrittenField(i));
    return s;
}

int TEventLoader::LessonNumber() const
{
    return Parent ? Parent->LessonNumber() : 0;
}

int TEventLoader::ExerciseNumber() const
{
    return Parent ? Parent->ExerciseNumber : 0;
}

QString DrillDataFileName(QStringView field4)
{
    QStringView name = field4;
    if (StartsWithNoCase(name, QLatin1String("file:")))
        name = name.mid(5);
    if (name.contains(u':'))
        return {};
    bool text = false;
    for (qsizetype dot = name.indexOf(u'.'); dot >= 0 && !text; dot = name.indexOf(u'.', dot + 1)) {
        const QStringView rest = name.mid(dot + 1);
        text = StartsWithNoCase(rest, QLatin1String("txt")) || StartsWithNoCase(rest, QLatin1String("int")) ||
               StartsWithNoCase(rest, QLatin1String("ex"));
    }
    if (!text)
        return {};
    if (EqualsNoCase(name, QLatin1String("none")))
        return {};
    return name.toString();
}

}  // namespace kv
