#pragma once
// The environment both course targets read in: a user profile and qwerty key data, in memory.
#include "CourseEnv.h"

namespace kvfuzz {

class CourseEnvironment : public kv::TSimpleCourseEnvironment {
public:
    CourseEnvironment()
    {
        hasUser = true;
        hasKeyData = true;
        materialBase = QStringLiteral("qwerty");
        keyboardLanguageId = QStringLiteral("09");
        alternativeKeyboard = QStringLiteral("pri");
    }

private:
    kv::ScopedCourseEnvironment m_scope{this};
};

}  // namespace kvfuzz
