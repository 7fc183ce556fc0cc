// A course file from any bytes: read for listing and in full, then asked what the editor's
// tree and pages ask.
#include "Contents.h"
#include "CourseFuzz.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    kvfuzz::CourseEnvironment env;
    const QString path = kvfuzz::WriteInput(kvfuzz::FreshDir(), QStringLiteral("fz.cnt"), data, size);

    int status = 0;
    // A separate, lighter open for listing; its object lives only inside the if and is dropped
    // after LessonList.
    if (auto listed = kv::TContents::CreateForListing(path, &status))
        listed->LessonList(true, false);

    // A null course ends the input quietly, since unreadable bytes are no finding; every result
    // below is dropped, so only crashes and sanitizer reports count.
    auto course = kv::TContents::CreateFromFile(path, 0, -1, &status);
    if (!course)
        return 0;
    course->LessonList(false, true);
    course->TotalTime();
    for (const auto &lesson : course->Chapters) {
        lesson->Getpractisetime();
        lesson->LessonLocked();
        for (const auto &exercise : lesson->Exercises) {
            exercise->OnlyMessageEvents();
            exercise->WrittenDuration();
            for (const auto &drill : exercise->EventLoaders) {
                // Field is asked at exactly the value FieldCount answers, the edge of its range.
                drill->Field(drill->FieldCount());
                drill->HasGoals();
                drill->UpdateString();
            }
        }
    }
    return 0;
}
