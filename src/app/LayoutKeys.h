#pragma once
// Keys of the study material that a layout cannot type, neither directly nor with a dead key.
#include <QString>

namespace kv {
class TKeyDataExt;
}

namespace kv::app {

// The characters of keys (each once, in order; blanks and control characters skipped) that
// layout has no key for.
QString KeysNotOnLayout(const QString &keys, const kv::TKeyDataExt &layout);
// "Not on this layout: " + those characters; empty when there are none or no layout.
QString NotOnLayoutNote(const QString &keys, const kv::TKeyDataExt *layout);

} // namespace kv::app
