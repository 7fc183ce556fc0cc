#pragma once
// A copy of the small test installation per test, and an editor started on it.
#include "Sdimain.h"

#include <QAction>
#include <QBrush>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QStackedWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstddef>
#include <memory>
#include <ostream>

class QTreeView;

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

// A node of the editor's course tree; it follows its row through edits. An invalid node is
// "no node".
class Node {
public:
    Node() = default;
    Node(std::nullptr_t) {}
    Node(const QModelIndex &index) : m_index(index) {}
    operator QModelIndex() const { return m_index; }
    explicit operator bool() const { return m_index.isValid(); }
    const Node *operator->() const { return this; }
    bool operator==(const Node &other) const { return QModelIndex(m_index) == QModelIndex(other.m_index); }
    bool operator==(std::nullptr_t) const { return !m_index.isValid(); }

    Node child(int row) const;
    Node parent() const { return Node(m_index.parent()); }
    int childCount() const;
    QVariant data(int, int role) const { return m_index.data(role); }
    QString text(int = 0) const { return m_index.data(Qt::DisplayRole).toString(); }
    QString toolTip(int = 0) const { return m_index.data(Qt::ToolTipRole).toString(); }
    QIcon icon(int = 0) const { return m_index.data(Qt::DecorationRole).value<QIcon>(); }
    QBrush foreground(int = 0) const { return m_index.data(Qt::ForegroundRole).value<QBrush>(); }
    // Open in the editor's tree view.
    bool isExpanded() const;
    void setExpanded(bool open) const;

private:
    QPersistentModelIndex m_index;
};
void PrintTo(const Node &node, std::ostream *os);

// The editor's tree view, its selected node, and its course nodes.
QTreeView *Tree(kv::app::TAppForm &form);
Node Current(kv::app::TAppForm &form);
Node TopLevel(kv::app::TAppForm &form, int row);
int TopLevelCount(kv::app::TAppForm &form);
// Top-level node whose text is name, or no node.
Node CourseNode(kv::app::TAppForm &form, const QString &name);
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

// The window's action named name (menus, tool bar and tree pop-up share them).
inline QAction *Act(const QObject &root, const char *name)
{
    return Ctl<QAction>(root, name);
}

} // namespace kvtest
