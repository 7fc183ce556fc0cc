/*
 * Runs a "TEST" line as a typing exam. Field 3 either names a test in the library or, after an
 * "ASK:" prefix, gives a pattern for the learner to choose from. Both paths end in a "FILE:" text
 * source, criteria, a duration and a display name, which go to the environment's RunTestExam. A
 * counter kept in the settings gives each run its own id. The "StoryFile" setting remembers the
 * last newly chosen test, so that a later choice can offer to continue it.
 */
#include "TestEvent.h"

#include "DrillEnv.h"
#include "Services.h"
#include "StrUtils.h"
#include "UTestEvent.h"

namespace kv {

int TTestEvent::Execute()
{
    // Index 3 is the fourth field of the line; value() gives an empty string when the line is
    // shorter.
    const QString source = TrimCtl(ParamList.value(3));
    TestCriteria criteria;
    QString text = source, testName;
    // The exercise's share in seconds; field 3 of the line is minutes or a weight.
    int seconds = VDuration;
    // When NamedTestBaseName gives an empty base, no library lookup happens: the source itself
    // becomes the text, with default criteria and the drill's own duration.
    if (!source.startsWith(QLatin1String("ASK:"), Qt::CaseInsensitive)) {
        const QString base = NamedTestBaseName(source);
        if (!base.isEmpty()) {
            TestLibrary lib = LoadTestLibrary(m_env.TestTextsFolder(), true, m_env.UserTestFolder(), m_env.LanguageCode());
            const int i = lib.IndexOf(base);
            // A name missing from the library switches the Test.Enabled setting off and ends the
            // drill with 0, without running anything.
            if (i < 0) {
                ReportError(-1, QStringLiteral("The typing test files are not available, test cancelled (%1.EXI)").arg(base));
                m_env.SetSetting(QStringLiteral("Test.Enabled"), 0);
                return 0;
            }
            // Safe to index: IndexOf has just returned a non-negative position.
            TtypingTest &test = *lib.items[size_t(i)].test;
            testName = lib.items[size_t(i)].displayName;
            criteria = test.Criteria(true);
            // The test's own text, wherever its folder is.
            text = QStringLiteral("FILE:") + test.getTextFilename();
        }
    } else {
        TestChoice choice;
        // The pattern is everything after the four characters of "ASK:".
        choice.pattern = source.mid(4);
        choice.continueFile = m_env.StringSetting(QStringLiteral("StoryFile"));
        // The drill's own settings: a menu column would cover the page's right half.
        choice.showCancel = VShowCancel;
        choice.menuVisible = MenuVisible;
        const int chosen = m_env.ChooseTest(choice);
        // Any choice except Next ends here. A negative result is turned into 0, the same as the
        // exam result at the end.
        if (chosen != crNext)
            return chosen < 0 ? 0 : chosen;
        TtypingTest test;
        if (test.open(choice.fileName, choice.filePath) != 1) {
            ReportError(-1, QStringLiteral("The typing test files are not available, test cancelled (%1.EXI)")
                                .arg(choice.fileName));
            return 0;
        }
        criteria = test.Criteria(false);
        // Continuing runs the selected test from its own position.
        text = QStringLiteral("FILE:") + test.getTextFilename();
        if (!choice.continueTest)
            m_env.SetStringSetting(QStringLiteral("StoryFile"), choice.fileName);
        // The chosen test's minutes replace VDuration; for example, 5 minutes gives 300 seconds.
        seconds = choice.minutes * 60;
        testName = choice.testName;
    }
    // The counter is stored before the run. With no setting yet, the default 0 makes the first run
    // "TEST1".
    const int counter = m_env.Setting(QStringLiteral("TestCounter"), 0) + 1;
    m_env.SetSetting(QStringLiteral("TestCounter"), counter);
    TestExamRun run;
    run.line = TestExamLine(text, criteria);
    run.durationSecs = seconds;
    run.idName = QStringLiteral("TEST%1").arg(counter);
    run.testName = testName;
    run.preventBackspace = criteria.preventBackspace;
    const int r = m_env.RunTestExam(run);
    return r < 0 ? 0 : r;
}

void RegisterTestDrill(DrillRegistry &registry)
{
    // Each "TEST" line gets a new TTestEvent built from the book, environment and measure passed
    // in.
    registry.Register(QStringLiteral("TEST"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &m) {
        return std::make_unique<TTestEvent>(book, env, m);
    });
}

}  // namespace kv
