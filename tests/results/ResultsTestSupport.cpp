/*
 * Helpers shared by the result tests: a fixed text table, a fresh profile in a temporary folder
 * and key counters built from sample and error counts.
 */
#include "ResultsTestSupport.h"

namespace kvtest {

// Ids not listed come back as "T<n>", so a test can tell from the shown text which id the code
// asked for.
QString ResultText(int n)
{
    switch (n) {
    case 208: return QStringLiteral("WPM");
    case 209: return QStringLiteral("CPM");
    case 374: return QStringLiteral("min");
    case 534: return QStringLiteral(" minutes saved every day");
    case 535: return QStringLiteral(" hours saved every week");
    case 536: return QStringLiteral(" working days saved every year");
    case 1490: return QStringLiteral("The keys %s are still difficult.");
    case 1491: return QStringLiteral("The key %s is still difficult.");
    case 1554: return QStringLiteral("Type steadily and concentrate on accuracy; speed will follow.");
    default: return QStringLiteral("T%1").arg(n);
    }
}

TempProfile::TempProfile()
{
    ctx.DataPath = dir.path();
    ctx.RootPath = dir.path();
    ctx.WordLength = 5;
    ctx.MakeResults = [] { return std::make_unique<kv::TResults>(); };
    // Any error the profile code logs becomes a test failure.
    ctx.LogError = [](int code, const QString &text) { ADD_FAILURE() << code << " " << text.toStdString(); };
    user = kv::TUser::createNewUser(ctx, QStringLiteral("Pupil"));
}

// Sets the original counters equal to the current ones so the counts read as committed. For
// example, 8 samples with 2 errors give index 4 * 100 * 2 / 8 = 100.
kv::TKeyCounters KeyWith(int samples, int errors, int lastSample)
{
    kv::TKeyCounters c;
    c.TotalHits = c.OrigTotalHits = 40;
    c.SampleHits = c.OrigSampleHits = samples;
    c.ErrorHits = c.OrigErrorHits = errors;
    c.LastSampleHits = lastSample;
    return c;
}

}  // namespace kvtest
