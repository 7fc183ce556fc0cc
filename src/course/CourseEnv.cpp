/*
 * Implements the in-memory course environment and the process-wide choice of environment. Every
 * user-profile call except UserText does nothing, or answers its default, while hasUser is false,
 * and ClearSemicolonReplacement likewise depends on hasKeyData. Lookups by name scan their vectors
 * case-insensitively. CourseEnvironment answers the installed environment or, with none installed,
 * a default created on first use.
 */
#include "CourseEnv.h"

namespace kv {

void TSimpleCourseEnvironment::ClearKeyLevels()
{
    if (hasUser)
        keyLevels.clear();
}

// The answer is the new count, so it is also the 1-based number of the level just added: with two
// levels stored, the third call answers 3. Without a user nothing is stored and the answer is 0.
int TSimpleCourseEnvironment::AddKeyLevel(const QString &keys)
{
    if (!hasUser)
        return 0;
    keyLevels.append(keys);
    return int(keyLevels.size());
}

int TSimpleCourseEnvironment::KeyLevelCount() const
{
    return hasUser ? int(keyLevels.size()) : 0;
}

void TSimpleCourseEnvironment::SetKeyLevelInProgress(int level)
{
    if (hasUser)
        keyLevelInProgress = level;
}

void TSimpleCourseEnvironment::WriteUserText(const QString &name, const QString &value)
{
    if (hasUser)
        userTexts.emplace_back(name, value);
}

// The first entry whose name matches wins; def is answered both without a user and when no entry
// matches.
int TSimpleCourseEnvironment::ReadUserInteger(const QString &name, int def) const
{
    if (!hasUser)
        return def;
    for (const auto &[n, v] : userIntegers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return def;
}

// The scan runs backwards because WriteUserText appends repeated names instead of replacing them,
// so the latest value wins. Unlike the profile calls, this ignores hasUser.
QString TSimpleCourseEnvironment::UserText(const QString &name) const
{
    for (auto it = userTexts.rbegin(); it != userTexts.rend(); ++it)
        if (it->first.compare(name, Qt::CaseInsensitive) == 0)
            return it->second;
    return {};
}

std::unique_ptr<ICourseBookMark> TSimpleCourseEnvironment::CreateBookMark(int revisionMode, bool savesResults)
{
    return std::make_unique<TPlainBookMark>(revisionMode, savesResults);
}

void TSimpleCourseEnvironment::ClearSemicolonReplacement()
{
    if (hasKeyData)
        semicolonReplacementCleared = true;
}

// The index is not used, and an empty keyboardFile falls back to defaultFile.
QString TSimpleCourseEnvironment::GetKeyboard(const QString &defaultFile, int)
{
    return keyboardFile.isEmpty() ? defaultFile : keyboardFile;
}

QString TSimpleCourseEnvironment::PolicyText(const QString &name) const
{
    for (const auto &[n, v] : policyTexts)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// A missing name counts as 0, so PolicyBool answers false for it.
int TSimpleCourseEnvironment::PolicyInteger(const QString &name) const
{
    for (const auto &[n, v] : policyIntegers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return 0;
}

bool TSimpleCourseEnvironment::PolicyBool(const QString &name) const
{
    return PolicyInteger(name) != 0;
}

// Lesson and exercise must match exactly; only the course id ignores case.
bool TSimpleCourseEnvironment::ExercisePassed(const QString &courseId, int lesson, int exercise) const
{
    for (const auto &[c, l, e] : passedExercises)
        if (l == lesson && e == exercise && c.compare(courseId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {
TSimpleCourseEnvironment &DefaultEnvironment()
{
    static TSimpleCourseEnvironment env;
    return env;
}
ICourseEnvironment *g_env = nullptr;
}  // namespace

ICourseEnvironment &CourseEnvironment()
{
    return g_env ? *g_env : DefaultEnvironment();
}

// With nothing installed, this answers the default's address rather than nullptr, so passing the
// answer back reinstalls the environment that was active.
ICourseEnvironment *SetCourseEnvironment(ICourseEnvironment *env)
{
    ICourseEnvironment *old = g_env ? g_env : &DefaultEnvironment();
    g_env = env;
    return old;
}

}  // namespace kv
