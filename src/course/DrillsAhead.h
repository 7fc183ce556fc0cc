#pragma once
// The drill lines of one course file, parsed on the thread that opened and split the file, so
// the thread that reads the course only takes them.
#include "Exercise.h"

#include <memory>
#include <vector>

namespace kv {

class TDrillsAhead : public IDrillsAhead {
public:
    // Parses every drill line among those split from file (TStreamFile::SplitLines).
    explicit TDrillsAhead(const TStreamFile &file);

    // Lines are taken in file order; a line handed out some other way than split (the reader
    // changed the encoding meanwhile) does not match its drill and is parsed by the reader.
    std::unique_ptr<TEventLoader> TakeDrill(const TStreamFile &file, const QString &line) override;
    size_t Count() const { return m_entries.size(); }

private:
    struct Entry {
        qint64 next;  // the reader's place after the line
        std::unique_ptr<TEventLoader> drill;
    };
    std::vector<Entry> m_entries;
    size_t m_at = 0;
};

}  // namespace kv
