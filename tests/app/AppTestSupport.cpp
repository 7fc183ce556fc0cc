/*
 * Implements the shared app-test helpers. TestInstall copies the fixture installation into a
 * temporary folder and writes CR LF files into it, and StartEditor builds an editor window on such
 * a copy with its settings dialog answered before start-up runs. Node and the free functions read
 * the editor's course tree through its model; a node reaches the tree view only through the
 * model's QObject parent, which must be the editor window. ScopedTrash points HOME and
 * XDG_DATA_HOME at a temporary folder for its lifetime and restores both afterwards.
 */
#include "AppTestSupport.h"

#include "Installation.h"
#include "SettingsDlg.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTreeView>
#include "CourseTreeModel.h"
#include <gtest/gtest.h>

namespace kvtest {

// The copy goes to <parent or temporary folder>/kestrova. A failed copy is recorded as a non-fatal
// failure carrying the copy's error text, so the test keeps running on whatever was copied.
TestInstall::TestInstall(const QString &parent)
{
    m_root = (parent.isEmpty() ? m_dir.path() : parent) + QStringLiteral("/kestrova");
    QString error;
    EXPECT_TRUE(kv::app::CopyTree(FixturePath(QStringLiteral("app/install")), m_root, &error)) << error.toStdString();
}

void TestInstall::Write(const QString &relative, const QStringList &lines) const
{
    // Every line, the last one included, ends in CR LF, and the whole is written as UTF-8:
    // {"a","b"} gives "a\r\nb\r\n".
    WriteBytes(Path(relative), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void TestInstall::Remove(const QString &relative) const
{
    // ASSERT_TRUE in a void helper returns only from this function, not from the calling test, so
    // the caller carries on after a failed remove.
    ASSERT_TRUE(QFile::remove(Path(relative))) << relative.toStdString();
}

void TestInstall::WriteCourse(const QString &fileName, const QString &name, const QString &language,
                              const QStringList &extraLines) const
{
    QStringList lines{QStringLiteral("$description=") + name};
    // With an empty language the $language line is left out, so the course has none.
    if (!language.isEmpty())
        lines << QStringLiteral("$language=") + language;
    lines << extraLines;
    // The body is fixed: one chapter, "1;Only lesson", with two exercises that bring in keys qp
    // and then zx, each holding one BUBBLES event.
    lines << QStringLiteral("begin chapter") << QStringLiteral(" chapter name=1;Only lesson")
          << QStringLiteral(" durationpercent=100") << QStringLiteral(" new keys=qp")
          << QStringLiteral(" begin exercise") << QStringLiteral("   type=Only exercise")
          << QStringLiteral("   duration=1") << QStringLiteral("    EVENT=BUBBLES;1;none")
          << QStringLiteral(" end exercise") << QStringLiteral(" new keys=zx") << QStringLiteral(" begin exercise")
          << QStringLiteral("   type=Second exercise") << QStringLiteral("   duration=1")
          << QStringLiteral("    EVENT=BUBBLES;1;none") << QStringLiteral(" end exercise")
          << QStringLiteral("end chapter");
    Write(QStringLiteral("lessons/") + fileName, lines);
}

std::unique_ptr<kv::app::TAppForm> StartEditor(const QString &root)
{
    kv::app::AppOptions options;
    options.installFolder = root;
    // Start-up is held back so that the hook below is already on the settings dialog when
    // FormCreate runs; FormCreate is then called by hand.
    options.runFormCreate = false;
    auto form = std::make_unique<kv::app::TAppForm>(options);
    // A new profile opens the settings dialog at the first selection; unless a test answers it,
    // the author closes it.
    kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [](kv::app::TTheSettingsDlg &) {
        return int(QDialog::Rejected);
    };
    form->FormCreate();
    return form;
}

namespace {

QTreeView *ViewOf(const QModelIndex &index)
{
    // An invalid index has no model and yields null, as does any model whose parent is not an
    // editor window.
    auto *form = index.model() ? qobject_cast<kv::app::TAppForm *>(index.model()->parent()) : nullptr;
    return form ? Tree(*form) : nullptr;
}

} // namespace

Node Node::child(int row) const
{
    // An invalid node never asks a model: child gives no node and childCount gives 0.
    return m_index.isValid() ? Node(m_index.model()->index(row, 0, m_index)) : Node();
}

int Node::childCount() const
{
    return m_index.isValid() ? m_index.model()->rowCount(m_index) : 0;
}

bool Node::isExpanded() const
{
    QTreeView *view = ViewOf(m_index);
    // A node without a view counts as closed, and setExpanded on such a node does nothing.
    return view && view->isExpanded(m_index);
}

void Node::setExpanded(bool open) const
{
    if (QTreeView *view = ViewOf(m_index))
        view->setExpanded(m_index, open);
}

// gtest uses this to print a Node in failure messages: its text in double quotes, or "(no node)".
void PrintTo(const Node &node, std::ostream *os)
{
    *os << (QModelIndex(node).isValid() ? '"' + node.text().toStdString() + '"' : std::string("(no node)"));
}

QTreeView *Tree(kv::app::TAppForm &form)
{
    // The view is found by object name, so this is null when no child is named CourseTree.
    return form.findChild<QTreeView *>(QStringLiteral("CourseTree"));
}

Node Current(kv::app::TAppForm &form)
{
    return Node(form.CurrentNode());
}

Node TopLevel(kv::app::TAppForm &form, int row)
{
    return Node(form.TreeModel().CourseIndex(row));
}

int TopLevelCount(kv::app::TAppForm &form)
{
    return form.TreeModel().CourseCount();
}

Node CourseNode(kv::app::TAppForm &form, const QString &name)
{
    // The first match in row order wins, and TopLevel is called again to return it; no match gives
    // no node.
    for (int i = 0; i < TopLevelCount(form); ++i)
        if (TopLevel(form, i).text() == name)
            return TopLevel(form, i);
    return Node();
}

QStringList TopLevelTexts(kv::app::TAppForm &form)
{
    QStringList out;
    for (int i = 0; i < TopLevelCount(form); ++i)
        out << TopLevel(form, i).text();
    return out;
}

} // namespace kvtest

namespace kvtest {

ScopedTrash::ScopedTrash()
    : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")), m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    // The home on the same file system as the test's installation: Qt uses the home trash there.
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    // The old values were saved in the initializer list before these calls overwrite them.
    // m_hadData tells an unset XDG_DATA_HOME apart from an empty one, so the destructor can unset
    // it instead of leaving it empty.
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
}

ScopedTrash::~ScopedTrash()
{
    qputenv("HOME", m_home);
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_data);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString ScopedTrash::Files() const
{
    // Trash/files under the data folder is where the freedesktop trash layout keeps trashed files.
    return m_dir.path() + QStringLiteral("/data/Trash/files");
}

void ScopedTrash::Block() const
{
    WriteBytes(m_dir.path() + QStringLiteral("/data/Trash"), "not a folder");
}

} // namespace kvtest
