#pragma once
// Pictures of the main window with a course, a lesson, an exercise and a drill selected, for
// the documentation. Started by the environment variable KESTROVA_SCREENSHOTS (a folder).
#include <QString>

namespace kv::app {

class TAppForm;

// Selects the nodes one after the other and saves the window as "editor-<level>.png" in
// folder. Answers the number of pictures written.
int TakeScreenshots(TAppForm &form, const QString &folder);

} // namespace kv::app
