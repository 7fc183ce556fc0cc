#pragma once
// The drill types and keyboard conditions the editor knows, in the order of its lists.
#include <QString>
#include <vector>

namespace kv::app {

struct DrillTypeInfo {
    QString keyword; // upper case
    QString caption; // as the type list shows it, blanks included
};

struct DrillLayoutInfo {
    QString key; // field 1 of the drill line
    QString caption;
};

// The 26 types of the type list (index = list position).
const std::vector<DrillTypeInfo> &DrillTypes();
// The keyboard conditions of the "Displayed" list.
const std::vector<DrillLayoutInfo> &DrillLayouts();

// Position of keyword (any case) in the type list, -1 when it is empty or unknown.
int DrillTypeIndex(const QString &keyword);
// The caption a drill of this type shows in the tree: the list caption, or "Drill " + keyword.
QString DrillTypeCaption(const QString &keyword);
// Position of a layout key (exact) in the "Displayed" list, -1 when unknown.
int DrillLayoutIndex(const QString &key);

} // namespace kv::app
