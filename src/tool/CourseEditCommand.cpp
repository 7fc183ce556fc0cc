/*
 * Applies a list of course edits, given as command-line words, to a course document one op at a
 * time, and stops at the first op that cannot be parsed or made. For each op, the place is read
 * from 1-based text into the document's 0-based path and checked against the course. It is then
 * passed to the document's own insert, delete, move or key methods. Stale goal references the
 * document reports are printed after each op that succeeds. Nothing is tried unless the document
 * allows structure edits.
 */
#include "CourseEditCommand.h"

#include "CourseDocument.h"
#include "CourseEdit.h"
#include "ToolSupport.h"

#include <optional>

// Indented to follow another usage line, so it has no "usage:" of its own.
const char *const kCourseEditUsage =
    "       kvtool course edit IN OUT [--home DIR] [--layout NAME.kbd] OP...\n"
    "         OP: insert-lesson L | insert-exercise L.E | insert-drill L.E.D | delete L[.E[.D]]\n"
    "             move L[.E[.D]] up|down | add-keys L.E PREFIX KEYS | remove-keys L.E N\n"
    "         (places count from 1; the place after the last one appends)\n";

namespace {

// "2.3" -> {1, 2}: the tool's place counting from 0, as the document takes it.
std::optional<kv::CoursePath> ParsePlace(const QString &text, int minParts, int maxParts)
{
    // Anything kvtool::ParsePlace rejects gives nullopt here, which every caller reports as bad
    // usage.
    const auto numbers = kvtool::ParsePlace(text, minParts, maxParts);
    if (!numbers)
        return std::nullopt;
    kv::CoursePath path;
    for (int n : *numbers)
        path.push_back(n - 1);
    return path;
}

}  // namespace

int ApplyCourseEdits(kv::CourseDocument &doc, const QStringList &ops, QTextStream &err)
{
    // An empty op list is bad usage, not an edit that does nothing.
    if (ops.isEmpty())
        return 2;
    // Checked once before any op, so a course that was not read whole is never restructured; this
    // gives 1 rather than 2 because the usage itself was fine.
    if (!doc.CanEditStructure()) {
        err << "kvtool: the course was not read whole; it is not edited\n";
        return 1;
    }
    // Each branch advances i by its own word count (2, 3 or 4), so the loop header has no step.
    for (qsizetype i = 0; i < ops.size();) {
        const QString op = ops[i];
        // ops.value gives an empty string past the end, so a missing argument fails parsing
        // instead of reading out of range.
        auto arg = [&](qsizetype k) { return ops.value(i + k); };
        auto usage = [&] {
            // Echoes up to three words, starting at the failing op, for context.
            err << "kvtool: bad edit: " << ops.mid(i, 3).join(u' ') << "\n";
            return 2;
        };
        auto failed = [&](const QString &why) {
            err << "kvtool: " << op << ' ' << arg(1) << ": " << why << "\n";
            return 1;
        };
        std::optional<kv::CoursePath> place;
        if (op == u"insert-lesson") {
            if (!(place = ParsePlace(arg(1), 1, 1)))
                return usage();
            // A place equal to the lesson count is allowed and appends: with 4 lessons,
            // "insert-lesson 5" gives index 4 and passes this check.
            if ((*place)[0] > int(doc.Course().Chapters.size()))
                return failed(QStringLiteral("no such lesson"));
            doc.NewLesson((*place)[0]);
            i += 2;
        } else if (op == u"insert-exercise" || op == u"insert-drill") {
            const bool drill = op == u"insert-drill";
            if (!(place = ParsePlace(arg(1), drill ? 3 : 2, drill ? 3 : 2)))
                return usage();
            bool made = false;
            if (drill) {
                const kv::TExercise *ex = doc.ExerciseAt(*place);
                // The last index may equal the drill count, so "insert-drill 1.2.4" on an exercise
                // with 3 drills appends; because of the short-circuit, NewDrill runs only for an
                // existing exercise and an index in range.
                made = ex && place->back() <= ex->NumberOfEvents() && doc.NewDrill(*place, false);
            } else {
                const kv::TChapter *ch = doc.LessonAt(*place);
                made = ch && place->back() <= ch->ExerciseItems() && doc.NewExercise(*place, false);
            }
            if (!made)
                return failed(QStringLiteral("no such place"));
            i += 2;
        } else if (op == u"delete") {
            if (!(place = ParsePlace(arg(1), 1, 3)))
                return usage();
            if (!doc.Delete(*place))
                return failed(QStringLiteral("no such place"));
            i += 2;
        } else if (op == u"move") {
            if (!(place = ParsePlace(arg(1), 1, 3)) || (arg(2) != u"up" && arg(2) != u"down"))
                return usage();
            // up moves by -1 and down by +1; a false result from Move is an edit failure (1), not
            // a usage error.
            if (!doc.Move(*place, arg(2) == u"up" ? -1 : 1))
                return failed(QStringLiteral("cannot move ") + arg(2));
            i += 3;
        } else if (op == u"add-keys") {
            if (!(place = ParsePlace(arg(1), 2, 2)) || arg(2).isEmpty() || arg(3).isEmpty())
                return usage();
            if (!doc.ExerciseAt(*place))
                return failed(QStringLiteral("no such exercise"));
            const kv::KeysResult r = doc.AddKeys(*place, arg(2), arg(3));
            // Any result other than Added or Duplicate is reported as "no keys".
            if (r != kv::KeysResult::Added)
                return failed(r == kv::KeysResult::Duplicate ? QStringLiteral("the entry exists already")
                                                             : QStringLiteral("no keys"));
            i += 4;
        } else if (op == u"remove-keys") {
            // The entry number counts from 1 and is shifted to 0 for RemoveKeys; a place that does
            // not parse and a missing or bad number both give usage.
            const std::optional<int> n = kvtool::ParseOrdinal(arg(2));
            if (!(place = ParsePlace(arg(1), 2, 2)) || !n)
                return usage();
            if (!doc.RemoveKeys(*place, *n - 1))
                return failed(QStringLiteral("the exercise has no entry ") + arg(2));
            i += 3;
        } else {
            return usage();
        }
        // These are warnings only and do not change the exit code.
        for (const QString &s : doc.StaleGoalReferences())
            err << "kvtool: goal reference to a deleted exercise kept as written: " << s << "\n";
    }
    // Reached only when every op succeeded.
    return 0;
}
