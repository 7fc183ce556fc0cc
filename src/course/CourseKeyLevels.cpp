/*
 * Decides which "new keys" lines of a course count for a material base and turns them into a
 * running level for each exercise. KeyLineCountsOf gives, for each exercise, the prefix of its
 * lesson's lines that it studies. LayOutKeyLevels walks the lessons in order and hands each
 * counting line's value to the caller's add once. It records the level reached before each
 * exercise, and that level carries on into later lessons. ExpandedKeyLevels supplies an add that
 * expands the value with the keyboard and appends it to the list it returns.
 */
#include "CourseKeyLevels.h"

#include "Contents.h"
#include "KeyLevels.h"

#include <algorithm>

namespace kv {

bool KeyLineCounts(QStringView key, QStringView materialBase)
{
    const QStringView trimmed = key.trimmed();
    if (trimmed.compare(u"new keys", Qt::CaseInsensitive) == 0)
        return true;
    // The suffixed form needs a non-empty base, and the length check makes both comparisons exact.
    // With base "de", "New Keys_DE" (11 = 9 + 2) counts; "new keys_deu" does not.
    return !materialBase.isEmpty() && trimmed.size() == 9 + materialBase.size()
           && trimmed.left(9).compare(u"new keys_", Qt::CaseInsensitive) == 0
           && trimmed.mid(9).compare(materialBase, Qt::CaseInsensitive) == 0;
}

bool KeyEntryCounts(QStringView entry, QStringView materialBase)
{
    const qsizetype eq = entry.indexOf(u'=');
    return eq >= 0 && KeyLineCounts(entry.left(eq), materialBase);
}

std::vector<qsizetype> KeyLineCountsOf(const TChapter &lesson)
{
    std::vector<qsizetype> counts;
    counts.reserve(lesson.Exercises.size());
    const qsizetype total = lesson.KeyLevelDataList.size();
    qsizetype upto = 0;
    for (const auto &ex : lesson.Exercises) {
        // A list longer than the lesson's is cut to total, and the running maximum never lets a
        // count fall. List sizes 2, 1, 5 with total 4 give 2, 2, 4.
        upto = std::max(upto, std::min(total, ex->KeyLevelList.size()));
        counts.push_back(upto);
    }
    return counts;
}

QHash<const TExercise *, int> LayOutKeyLevels(const TContents &course, QStringView materialBase,
                                              const std::function<int(const QString &)> &add)
{
    QHash<const TExercise *, int> levels;
    int level = 0;
    for (const auto &ch : course.Chapters) {
        const QStringList &lines = ch->KeyLevelDataList;
        const std::vector<qsizetype> counts = KeyLineCountsOf(*ch);
        qsizetype next = 0;
        // next lives across all exercises and the final call, so each line reaches add at most
        // once.
        auto take = [&](qsizetype upto) {
            for (; next < upto; ++next) {
                const QString &line = lines[next];
                const qsizetype eq = line.indexOf(u'=');
                if (eq >= 0 && KeyLineCounts(QStringView(line).left(eq), materialBase))
                    level = add(line.mid(eq + 1));
            }
        };
        for (size_t k = 0; k < ch->Exercises.size(); ++k) {
            take(counts[k]);
            levels.insert(ch->Exercises[k].get(), level);
        }
        // Lines after the last exercise still count for the lessons after it.
        take(lines.size());
    }
    return levels;
}

CourseKeyLevels ExpandedKeyLevels(const TContents &course, QStringView materialBase, IKeyLevelKeyboard *keyboard)
{
    CourseKeyLevels out;
    out.exercises = LayOutKeyLevels(course, materialBase, [&](const QString &value) {
        if (const std::optional<QString> keys = ExpandKeyLevel(value, keyboard))
            out.levels.append(*keys);
        // Answers the size after any append, so a value that expands to nothing leaves the level
        // unchanged.
        return int(out.levels.size());
    });
    return out;
}

}  // namespace kv
