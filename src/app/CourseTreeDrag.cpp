#include "CourseTreeDrag.h"

#include "CourseDocument.h"
#include "CourseTreeModel.h"
#include "Sdimain.h"
#include "TreeBuilder.h"

#include <QDropEvent>
#include <QTreeView>

namespace kv::app {

TreeDropPlan PlanTreeDrop(const QModelIndex &dragged, const QModelIndex &target, bool below)
{
    TreeDropPlan plan;
    if (!dragged.isValid() || !target.isValid() || dragged == target || !dragged.parent().isValid() ||
        dragged.parent() != target.parent())
        return plan;
    const int level = TreeBuilder::Level(dragged);
    if ((level != LevelExercise && level != LevelDrill) || TreeBuilder::Level(target) != level ||
        !TreeBuilder::Object(dragged) || !TreeBuilder::Object(target))
        return plan;
    plan.from = dragged.row();
    int to = target.row() + (below ? 1 : 0);
    // The dragged node leaves its place first.
    if (plan.from < to)
        --to;
    plan.to = to;
    plan.ok = plan.from != plan.to;
    return plan;
}

bool TAppForm::CourseTreeDrop(const QModelIndex &dragged, const QModelIndex &target, bool below)
{
    if (RefusedWhilePreview())
        return false;
    const TreeDropPlan plan = PlanTreeDrop(dragged, target, below);
    if (!plan.ok)
        return false;
    kv::TContents *course = TreeBuilder::CourseOf(dragged);
    if (!StructureAllowed(course, false))
        return false;
    kv::CoursePath path = CourseTreeModel::PathOf(dragged);
    kv::CourseDocument *doc = DocumentOf(course);
    const int step = plan.to > plan.from ? 1 : -1;
    // One drop is one undo step.
    doc->UndoStack().beginMacro(QStringLiteral("Move"));
    bool moved = true;
    for (int i = plan.from; moved && i != plan.to; i += step) {
        moved = doc->Move(path, step);
        path.back() += step;
    }
    doc->UndoStack().endMacro();
    if (!moved) {
        // Should not happen (the plan stays inside the siblings); put back what did move.
        doc->UndoStack().undo();
        return false;
    }
    SelectCoursePath(course, path);
    ShowStaleGoalReferences(course);
    return true;
}

CourseTreeDrag::CourseTreeDrag(TAppForm &form, QTreeView &tree) : QObject(&tree), m_form(form), m_tree(tree), m_viewport(tree.viewport())
{
    tree.setDragEnabled(true);
    tree.setAcceptDrops(true);
    tree.setDropIndicatorShown(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    m_viewport->installEventFilter(this);
}

bool CourseTreeDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Only drag events: others also come while the tree is being destroyed.
    const QEvent::Type type = event->type();
    if ((type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    const QModelIndex dragged = drop->source() == &m_tree ? m_tree.currentIndex() : QModelIndex();
    const QPoint pos = drop->position().toPoint();
    const QModelIndex target = m_tree.indexAt(pos);
    const bool below = target.isValid() && pos.y() > m_tree.visualRect(target).center().y();
    if (type == QEvent::DragEnter) {
        // Refusing the enter would end the drag; the moves over the nodes decide.
        if (dragged.isValid())
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    if (!PlanTreeDrop(dragged, target, below).ok) {
        drop->ignore();
        return true;
    }
    if (type == QEvent::Drop) {
        // A copy action keeps the view from removing the dragged rows itself; the document
        // moves them.
        m_form.CourseTreeDrop(dragged, target, below);
        drop->setDropAction(Qt::CopyAction);
    }
    drop->accept();
    return true;
}

}  // namespace kv::app
