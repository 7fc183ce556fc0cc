/*
 * Copies a setup into the run's drill environment, bookmark and context. The context points at
 * members of this same object, so the run must stay in place for as long as the context is used.
 */
#include "CourseRun.h"

#include "Contents.h"
#include "User.h"

namespace kv {

CourseRun::CourseRun(const CourseRunSetup &s)
{
    env.crsPath = s.crsPath;
    env.installPath = s.installPath;
    env.user = s.user;
    env.keyData = s.keyData;
    env.course = s.course;
    env.policyDefaultWizard = s.policyDefaultWizard;
    env.languageCode = s.languageCode;
    env.testTextsFolder = s.testTextsFolder;
    bookmark.CourseID = s.course->VCourseID;
    // Read from the profile, positioned by the caller, never saved back.
    if (s.profile)
        bookmark.load(*s.profile);
    // CourseName is set after load, so the course's name wins over any value load may have put
    // there.
    bookmark.CourseName = s.course->Name;
    ctx.book = s.book;
    ctx.env = &env;
    ctx.measure = &measure;
    ctx.registry = s.registry;
    ctx.bookmark = &bookmark;
    ctx.user = s.user;
    ctx.keyData = s.keyData;
    ctx.alternativeKeyboard = s.alternativeKeyboard;
    ctx.exerciseLevels = s.exerciseLevels;
    ctx.pages = &m_pages;
}

}  // namespace kv
