#include "DrillList.h"

#include "EventLdr.h"
#include "Exercise.h"

#include <climits>

namespace kv {

namespace {

// What a freshly read drill holds besides its line and the values a packed drill keeps.
bool AsRead(const TEventLoader &e, const TExercise &owner, int number)
{
    return e.Parent == &owner && e.EventNumber == number && e.KeyLevel == owner.VKeyLevel &&
           e.ResultTestName == owner.ExerciseType && e.ResultTestName.isNull() == owner.ExerciseType.isNull() &&
           e.ResultIDFormat == u"BKM" && e.ResultShowMode == 0 && !e.SaveResults && e.ShowCancel && !e.ShowMenu &&
           e.CustomWordList.isNull() && e.CustomChars.isNull() && e.CourseID.isNull() && e.ResultIDName.isNull() &&
           !e.waschecked && !e.Completed && e.TimeStudied == 0 && e.ThisExerciseTypingTime == 0 &&
           e.RealEventResult == 0;
}

}  // namespace

TDrillList::TDrillList(TExercise *owner) : m_owner(owner) {}

TDrillList::~TDrillList() = default;

void TDrillList::clear()
{
    m_packed.reset();
    m_items.clear();
}

int TDrillList::CountInactive() const
{
    int n = 0;
    if (m_packed) {
        for (const PackedDrill &d : m_packed->drills)
            n += d.nonactive ? 1 : 0;
    } else {
        for (const Item &e : m_items)
            n += e->nonactive ? 1 : 0;
    }
    return n;
}

bool TDrillList::Pack()
{
    if (m_packed || m_items.empty())
        return bool(m_packed);
    qint64 total = 0;
    bool narrow = true;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TEventLoader &e = *m_items[i];
        if (!AsRead(e, *m_owner, int(i) + 1))
            return false;
        total += e.EventString.size();
        for (QChar c : e.EventString)
            narrow = narrow && c.unicode() < 0x100;
    }
    if (total > INT_MAX)
        return false;
    auto packed = std::make_unique<Packed>();
    packed->exerciseType = m_owner->ExerciseType;
    packed->keyLevel = m_owner->VKeyLevel;
    packed->isNarrow = narrow;
    if (narrow)
        packed->narrow = QByteArray(total, Qt::Uninitialized);
    else
        packed->wide.reserve(total);
    packed->drills.reserve(m_items.size());
    qint32 at = 0;
    for (const Item &e : m_items) {
        PackedDrill d;
        d.from = at;
        d.length = qint32(e->EventString.size());
        d.seconds = e->VDuration;
        d.nonactive = e->nonactive;
        d.dynamic = e->dynamicduration;
        if (narrow) {
            char *out = packed->narrow.data() + at;
            for (QChar c : e->EventString)
                *out++ = char(c.unicode());
        } else {
            packed->wide.append(e->EventString);
        }
        at += d.length;
        packed->drills.push_back(d);
    }
    m_items.clear();
    m_items.shrink_to_fit();
    m_packed = std::move(packed);
    return true;
}

TDrillList::Vector &TDrillList::Unpacked() const
{
    if (!m_packed)
        return m_items;
    const std::unique_ptr<Packed> packed = std::move(m_packed);
    m_items.reserve(packed->drills.size());
    for (const PackedDrill &d : packed->drills) {
        auto e = std::make_unique<TEventLoader>();
        e->ParseFromString(packed->isNarrow ? QString::fromLatin1(packed->narrow.constData() + d.from, d.length)
                                           : packed->wide.mid(d.from, d.length));
        e->Parent = m_owner;
        e->EventNumber = int(m_items.size()) + 1;
        e->ResultTestName = packed->exerciseType;
        e->KeyLevel = packed->keyLevel;
        e->nonactive = d.nonactive;
        e->VDuration = d.seconds;
        e->dynamicduration = d.dynamic;
        m_items.push_back(std::move(e));
    }
    return m_items;
}

}  // namespace kv
