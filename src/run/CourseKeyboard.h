#pragma once
// The layout a course is practised with, loaded into the run's own key data, the course's key
// levels laid out with it, and the reference keymap switched to it for the run.
#include "CourseKeyLevels.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class ICourseEnvironment;
class TContents;
class TKeyDataExt;

// The course's layout file: its own name, else (ALL, alternative layouts) the program's
// choice, and for POLICY the policy's "keyboardlayout" before the program's choice.
QString CourseLayoutFile(const TContents &course, ICourseEnvironment &env);

// Loads the layout file from the folder; nullptr when it cannot be opened, with *error set
// when the name leads out of the installation the folder belongs to.
std::shared_ptr<TKeyDataExt> LoadRunKeyboard(const QString &folder, const QString &file, QString *error = nullptr);

// The course's key levels for this layout (its "new keys" lines and those of its material
// base) with its keys, and the level each exercise studies up to with it.
CourseKeyLevels RunKeyLevels(const TContents &course, const std::shared_ptr<TKeyDataExt> &keys);

// Makes the layout's system layout the reference keymap while it lives, and the one before
// it again afterwards. The desktop's layout is never changed.
class ScopedReferenceKeymap {
public:
    explicit ScopedReferenceKeymap(TKeyDataExt *keys);
    ~ScopedReferenceKeymap();
    ScopedReferenceKeymap(const ScopedReferenceKeymap &) = delete;
    ScopedReferenceKeymap &operator=(const ScopedReferenceKeymap &) = delete;
    QString Activated() const { return m_activated; }

private:
    QString m_before;
    QString m_activated;
};

}  // namespace kv
