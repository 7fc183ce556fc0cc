#pragma once
// Drag and drop in the course tree: an exercise moves among the exercises of its lesson, a
// drill among the drills of its exercise. Anything else is refused.
#include <QObject>

class QTreeView;
class QWidget;
class QModelIndex;

namespace kv::app {

class TAppForm;

// The dragged node's index among its siblings before and after the drop; ok is false when the
// drop is refused or would change nothing.
struct TreeDropPlan {
    bool ok = false;
    int from = -1;
    int to = -1;
};
// Dropped on target's upper half (below false) or lower half (below true).
TreeDropPlan PlanTreeDrop(const QModelIndex &dragged, const QModelIndex &target, bool below);

// Watches the tree's viewport: accepts only the drags PlanTreeDrop allows and hands the drop to
// the window, so the tree never moves nodes on its own.
class CourseTreeDrag : public QObject {
public:
    CourseTreeDrag(TAppForm &form, QTreeView &tree);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAppForm &m_form;
    QTreeView &m_tree;
    QWidget *m_viewport;
};

}  // namespace kv::app
