#pragma once
// "kvtool layout FILE": a keyboard layout file as JSON, for authors and checks.
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>

namespace kv {
class TKeyDataExt;
}

// The layout as {"layoutcode", "languageId", "materialBase", "homeRow", "keys": [...]}.
QJsonObject LayoutToJson(const kv::TKeyDataExt &data);

// args: the words after "layout". 0 printed, 1 the file could not be loaded, 2 bad usage.
int RunLayoutCommand(const QStringList &args);
int RunLayoutCommand(const QStringList &args, QTextStream &out, QTextStream &err);
