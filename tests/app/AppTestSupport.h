#pragma once
// A copy of the small test installation per test, and an editor started on it.
#include "Sdimain.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QTreeWidgetItem;

namespace kvtest {

class TestInstall {
public:
    // Copies tests/fixtures/app/install into a fresh temporary folder, or into parent.
    explicit TestInstall(const QString &parent = QString());
    QString Root() const { return m_root; }
    QString Path(const QString &relative) const { return m_root + u'/' + relative; }
    // Writes lines joined by CR LF (the way the tutor's files are written).
    void Write(const QString &relative, const QStringList &lines) const;
    void Remove(const QString &relative) const;
    // A minimal course file with one lesson, one exercise and one drill.
    void WriteCourse(const QString &fileName, const QString &name, const QString &language = QString(),
                     const QStringList &extraLines = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// An editor window on root whose start-up has run (FormCreate); check QuitRequested().
std::unique_ptr<kv::app::TAppForm> StartEditor(const QString &root);

// Top-level node whose text is name, or nullptr.
QTreeWidgetItem *CourseNode(kv::app::TAppForm &form, const QString &name);
QStringList TopLevelTexts(kv::app::TAppForm &form);

} // namespace kvtest

namespace kvtest {

// The desktop's trash in a temporary home ($HOME and $XDG_DATA_HOME) for the test's lifetime,
// so a test never fills the real one.
class ScopedTrash {
public:
    ScopedTrash();
    ~ScopedTrash();
    ScopedTrash(const ScopedTrash &) = delete;
    ScopedTrash &operator=(const ScopedTrash &) = delete;
    // Where trashed files go.
    QString Files() const;
    // A file where the trash folder goes: no trash can be made.
    void Block() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_home, m_data;
    bool m_hadData;
};

} // namespace kvtest

#include <gtest/gtest.h>

namespace kvtest {

// The control named name below root (the editor window or a page on its own); the pages keep
// their controls to themselves and tests find them as a user's eye would, by name.
template <class W> W *Ctl(const QObject &root, const char *name)
{
    W *w = root.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no control " << name;
    return w;
}

} // namespace kvtest
