/*
 * Keeps an exercise's drills either as TEventLoader objects or, once Pack succeeds, as one
 * concatenated text with an offset, length and the values reading set for each drill, and rebuilds
 * the objects through Unpacked the first time anything asks for them. Pack succeeds only when
 * every drill matches AsRead for its position, so parsing the line again and restoring the kept
 * values gives back the same objects. Pack clears m_items and Unpacked moves m_packed out, so
 * after either call only one form holds the drills. Both members are mutable so that const
 * accessors can unpack, while size and CountInactive answer from the packed form.
 */
#include "DrillList.h"

#include "EventLdr.h"
#include "Exercise.h"

#include <climits>

namespace kv {

namespace {

// What a freshly read drill holds besides its line and the values a packed drill keeps.
bool AsRead(const TEventLoader &e, const TExercise &owner, int number)
{
    // The null check on ResultTestName is needed because QString equality treats a null and an
    // empty string as equal, and unpacking restores the owner's type exactly.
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
    // Both forms are dropped, so a packed list leaves nothing behind.
    m_packed.reset();
    m_items.clear();
}

int TDrillList::CountInactive() const
{
    int n = 0;
    if (m_packed) {
        n = m_packed->inactive;
    } else {
        for (const Item &e : m_items)
            n += e->nonactive ? 1 : 0;
    }
    return n;
}

bool TDrillList::Pack()
{
    // An already packed list answers true; an empty one answers false and stays unpacked.
    if (m_packed || m_items.empty())
        return bool(m_packed);
    qint64 total = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TEventLoader &e = *m_items[i];
        // Numbers are 1-based: the drill at index 0 must carry EventNumber 1. Any drill changed
        // since reading leaves the whole list unpacked.
        if (!AsRead(e, *m_owner, int(i) + 1))
            return false;
        total += e.EventString.size();
    }
    // Offsets and lengths are qint32, so a text longer than INT_MAX characters could not be
    // addressed.
    if (total > INT_MAX)
        return false;
    auto packed = std::make_unique<Packed>();
    packed->exerciseType = m_owner->ExerciseType;
    packed->keyLevel = m_owner->VKeyLevel;
    packed->drills.reserve(m_items.size());
    qint32 at = 0;
    for (const Item &e : m_items) {
        PackedDrill d;
        // For example, lines of 10 and 7 characters get from 0 with length 10 and from 10 with
        // length 7.
        d.from = at;
        d.length = qint32(e->EventString.size());
        d.seconds = e->VDuration;
        d.nonactive = e->nonactive;
        d.dynamic = e->dynamicduration;
        at += d.length;
        packed->inactive += d.nonactive ? 1 : 0;
        packed->drills.push_back(d);
    }
    // Latin-1 when every character fits, which most courses' do; else the lines as they are.
    packed->isNarrow = true;
    for (const Item &e : m_items)
        packed->isNarrow = packed->isNarrow && QtPrivate::isLatin1(e->EventString);
    if (packed->isNarrow) {
        packed->narrow = QByteArray(total, Qt::Uninitialized);
        char *out = packed->narrow.data();
        for (const Item &e : m_items) {
            // Every UTF-16 unit is at most U+00FF here, so narrowing it to char keeps its Latin-1
            // value.
            const char16_t *in = reinterpret_cast<const char16_t *>(e->EventString.constData());
            for (qsizetype k = 0, n = e->EventString.size(); k < n; ++k)
                out[k] = char(in[k]);
            out += e->EventString.size();
        }
    } else {
        packed->wide.reserve(total);
        for (const Item &e : m_items)
            packed->wide.append(e->EventString);
    }
    m_items.clear();
    // Releasing the vector's capacity is what packing saves; clear alone would keep it.
    m_items.shrink_to_fit();
    m_packed = std::move(packed);
    return true;
}

TDrillList::Vector &TDrillList::Unpacked() const
{
    if (!m_packed)
        return m_items;
    // Moving the pack into a local first makes IsPacked false from here on, and the local frees
    // the packed text when the function returns.
    const std::unique_ptr<Packed> packed = std::move(m_packed);
    m_items.reserve(packed->drills.size());
    for (const PackedDrill &d : packed->drills) {
        auto e = std::make_unique<TEventLoader>();
        e->ParseFromString(packed->isNarrow ? QString::fromLatin1(packed->narrow.constData() + d.from, d.length)
                                           : packed->wide.mid(d.from, d.length));
        e->Parent = m_owner;
        // Taking the size before the push gives the 1-based position that AsRead required when
        // packing.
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
