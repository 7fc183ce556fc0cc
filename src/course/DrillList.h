#pragma once
// The drills of an exercise. A large installation holds hundreds of thousands of drills and
// most are never opened, so after a course is read its drills can be packed: each is kept as
// its line plus the few values reading settled (seconds, active, dynamic), and the objects are
// made again, exactly as reading left them, the first time anything asks for them.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace kv {

class TEventLoader;
class TExercise;

class TDrillList {
public:
    using Item = std::unique_ptr<TEventLoader>;
    using Vector = std::vector<Item>;

    explicit TDrillList(TExercise *owner);
    ~TDrillList();
    TDrillList(const TDrillList &) = delete;
    TDrillList &operator=(const TDrillList &) = delete;

    // The drill objects, unpacked first when packed.
    Vector &Items() { return Unpacked(); }
    const Vector &Items() const { return Unpacked(); }

    Vector::iterator begin() { return Items().begin(); }
    Vector::iterator end() { return Items().end(); }
    Vector::const_iterator begin() const { return Items().begin(); }
    Vector::const_iterator end() const { return Items().end(); }
    Item &operator[](size_t i) { return Items()[i]; }
    const Item &operator[](size_t i) const { return Items()[i]; }
    Item &at(size_t i) { return Items().at(i); }
    const Item &at(size_t i) const { return Items().at(i); }
    Item &front() { return Items().front(); }
    const Item &front() const { return Items().front(); }
    Item &back() { return Items().back(); }
    const Item &back() const { return Items().back(); }
    void push_back(Item item) { Items().push_back(std::move(item)); }
    Vector::iterator insert(Vector::const_iterator at, Item item) { return Items().insert(at, std::move(item)); }
    Vector::iterator erase(Vector::const_iterator at) { return Items().erase(at); }
    void clear();

    // Counting needs no unpacking.
    size_t size() const { return m_packed ? m_packed->drills.size() : m_items.size(); }
    bool empty() const { return size() == 0; }
    // Drills not active for the layout they were read for.
    int CountInactive() const;

    // Packs the drills when each is exactly as reading leaves it (its line parsed, then the
    // owner's type, number, key level, seconds and activity set); any other drill keeps the
    // whole list as objects. Answers whether it packed.
    bool Pack();
    bool IsPacked() const { return bool(m_packed); }

private:
    struct PackedDrill {
        qint32 from = 0;
        qint32 length = 0;
        qint32 seconds = 0;
        bool nonactive = false;
        bool dynamic = false;
    };
    struct Packed {
        QString wide;       // the lines one after another, when one holds a character above U+00FF
        QByteArray narrow;  // else in Latin-1: half the size
        std::vector<PackedDrill> drills;
        QString exerciseType;  // the owner's, as the drills took it
        int keyLevel = 0;
        bool isNarrow = true;
        int inactive = 0;
    };

    Vector &Unpacked() const;

    TExercise *m_owner;
    mutable Vector m_items;
    mutable std::unique_ptr<Packed> m_packed;
};

}  // namespace kv
