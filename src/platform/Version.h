#pragma once
// The program's version, from the build: the project version, and git's description and commit
// date of the sources when they were a checkout (else empty).
#include <QString>

namespace kv {

QString ProgramVersion();
QString ProgramBuild();
QString ProgramBuildDate();
// "0.1", or "0.1 (build v0.1-3-gabc1234)": what the about box and --version show.
QString ProgramVersionText();

}  // namespace kv
