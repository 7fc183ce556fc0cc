#pragma once
// The objects a run of one course needs beside its window, learner and drill registry: the
// drills' environment, the measurement, the course bookmark and the lesson pages, wired into
// one context. The editor's preview and kvtool run build their runs with it.
#include "BookMark.h"
#include "LessonViews.h"
#include "RunContext.h"
#include "RunMeasure.h"

#include <memory>

namespace kv {

class TContents;
class TExercise;
class TUser;

struct CourseRunSetup {
    TBookFormEx *book = nullptr;
    TContents *course = nullptr;
    std::shared_ptr<TKeyDataExt> keyData;
    IRunUser *user = nullptr;
    const DrillRegistry *registry = nullptr;
    QString crsPath, installPath;
    // The learner's profile: the bookmark is read from it; none starts at the course's start.
    TUser *profile = nullptr;
    QString alternativeKeyboard;
    // Each exercise's level with the run's layout (RunKeyLevels).
    QHash<const TExercise *, int> exerciseLevels;
    // The policy's "DefaultWizard", for review material when the course's database is missing.
    QString policyDefaultWizard;
    // The active language's code (the review's game word list).
    QString languageCode;
    // The program's texts folder (typing tests); empty: "Texts" of the installation.
    QString testTextsFolder;
};

class CourseRun {
public:
    explicit CourseRun(const CourseRunSetup &setup);
    CourseRun(const CourseRun &) = delete;
    CourseRun &operator=(const CourseRun &) = delete;

    RunDrillEnvironment env;
    AnalyzerMeasure measure;
    TBookMark bookmark;
    RunContext ctx;

private:
    ViewLessonPages m_pages{ctx};
};

}  // namespace kv
