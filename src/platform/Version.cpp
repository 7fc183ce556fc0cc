/*
 * Returns the version strings fixed at build time by the KV_ macros; the combined text names the
 * build only when one was recorded.
 */
#include "Version.h"

namespace kv {

QString ProgramVersion()
{
    return QStringLiteral(KV_VERSION);
}

QString ProgramBuild()
{
    return QStringLiteral(KV_BUILD_ID);
}

QString ProgramBuildDate()
{
    return QStringLiteral(KV_BUILD_DATE);
}

QString ProgramVersionText()
{
    const QString build = ProgramBuild();
    return build.isEmpty() ? ProgramVersion() : ProgramVersion() + QStringLiteral(" (build ") + build + u')';
}

}  // namespace kv
