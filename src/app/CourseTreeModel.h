#pragma once
// The course tree as an item model: one branch per course (course, lessons, exercises, drills)
// over the courses' own objects. A course's document tells the model of each edit, undo and
// redo, and the model reports it as inserted, removed or moved rows and changed data, so the
// views keep their selection and open branches through every edit.
#include "CourseDocument.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {
class TContents;
class TChapter;
class TExercise;
class TEventLoader;
} // namespace kv

namespace kv::app {

class CourseTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit CourseTreeModel(QObject *parent = nullptr);
    ~CourseTreeModel() override;

    // A course read with problems gets a marked picture and the problems as its tip.
    struct CourseEntry {
        kv::TContents *course = nullptr;
        QStringList problems;
    };
    // All courses anew (the views forget selection and open branches; the caller restores them).
    void SetCourses(const std::vector<CourseEntry> &courses);
    void AddCourse(kv::TContents *course, const QStringList &problems = {});
    void RemoveCourse(const kv::TContents *course);
    void Clear();
    // From now on the course's branch follows the document's changes.
    void Listen(kv::TContents *course, kv::CourseDocument &doc);

    int CourseCount() const { return int(m_courses.size()); }
    QModelIndex CourseIndex(const kv::TContents *course) const;
    QModelIndex CourseIndex(int row) const { return index(row, 0); }
    // The node at path below the course's node; invalid when the path leads nowhere.
    QModelIndex IndexAt(const kv::TContents *course, const kv::CoursePath &path) const;
    // The node's place below its course node.
    static kv::CoursePath PathOf(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // A node's children are made when first asked for: a tree of many courses makes nodes
    // only for the branches a view opens (and for every course with a document).
    struct Node {
        int level = -1;
        bool filled = false;
        int row = 0;
        void *object = nullptr;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };
    static std::unique_ptr<Node> MakeNode(int level, void *object, Node *parent, int row);
    // The node's children, made now when they were not yet.
    static std::vector<std::unique_ptr<Node>> &Children(const Node &node);
    // The whole branch below node made (a course being edited: every edit names its nodes).
    static void FillAll(Node &node);
    // For a course as read: what its exercise pages report, and the drills' way up to their
    // exercise (its document keeps them from then on).
    static void CountInactive(kv::TContents &course);
    static void Renumber(Node &parent, int from);
    QModelIndex IndexOf(const Node *node) const;
    Node *CourseNode(const kv::TContents *course) const;
    Node *NodeAt(const kv::TContents *course, const kv::CoursePath &path) const;
    // Every node of the branch shows again (numbers and minutes follow a structure change).
    void RefreshBelow(Node &node);
    void Refresh(Node *node);
    void Inserted(kv::TContents *course, kv::CourseDocument &doc, const kv::CoursePath &path);
    void Removed(kv::TContents *course, const kv::CoursePath &path);
    void Moved(kv::TContents *course, const kv::CoursePath &path, int delta);

    std::vector<std::unique_ptr<Node>> m_courses;
    QHash<const kv::TContents *, QStringList> m_problems;
};

} // namespace kv::app
