// "Generate Drill" on the new-keys drill page: fills the key-series box from the key-sequence
// generator, the review builder over the current course and layout. The same generator makes
// the sample text of "Make a drill editable".
#include "Sdimain.h"
#include "MainWindowText.h"

#include "Builder.h"
#include "Contents.h"
#include "CourseKeyboard.h"
#include "DynamicSettings.h"
#include "EventLdr.h"
#include "KeyLevels.h"
#include "PrgSetup.h"
#include "RunMeasure.h"
#include "Services.h"
#include "StartUp.h"
#include "User.h"

#include <QPlainTextEdit>
#include <QStatusBar>

namespace kv::app {

void TAppForm::SetKeySequenceGenerator(std::unique_ptr<kv::IKeySequenceGenerator> generator)
{
    if (generator) {
        m_keyGenerator = std::move(generator);
        return;
    }
    // Read at each request: the current course, its key levels with the session's layout.
    m_keyGenerator = std::make_unique<kv::TRevisionKeySequenceGenerator>([this] {
        kv::TRevisionSource src;
        src.keyData = m_session->KeyData.get();
        if (m_session->Settings)
            src.courseFolder = m_session->Settings->CrsPath;
        if (m_session->Editor)
            src.userDefaultWizard = m_session->Editor->RunSetting(QStringLiteral("DefaultWizard"));
        if (m_session->Policy)
            src.policyDefaultWizard = m_session->Policy->GetSettingSS(QStringLiteral("DefaultWizard"));
        if (CurrentContents) {
            src.courseWizard = CurrentContents->vWizardName;
            const QStringList levels = kv::RunKeyLevels(*CurrentContents, m_session->KeyData).levels;
            src.studiedKeys = [levels](int level) { return kv::StudiedKeysOf(levels, level); };
        }
        if (!T(13).isEmpty())
            src.lowerLetters = T(13);
        if (!T(14).isEmpty())
            src.upperLetters = T(14);
        return src;
    });
}

bool TAppForm::RunMakeEditable(
    const std::function<void(kv::IDrillEnvironment &, kv::IKeySequenceGenerator &)> &build)
{
    if (!m_keyGenerator)
        SetKeySequenceGenerator(nullptr);
    kv::RunDrillEnvironment env;
    if (m_session->Settings)
        env.crsPath = m_session->Settings->CrsPath;
    env.installPath = m_session->InstallFolder;
    env.keyData = m_session->KeyData;
    env.course = CurrentContents;
    return RunExclusive([&] { build(env, *m_keyGenerator); });
}

void TAppForm::AutoGenerateNewKeysClick()
{
    if (!CurrentEvent || CurrentEvent->EventType != u"NEWKEYS")
        return;
    if (!m_keyGenerator)
        SetKeySequenceGenerator(nullptr);
    const QStringList lines = m_keyGenerator->Generate(G_newkeys, CurrentEvent->KeyLevel, true, 8);
    // Nothing generated: the series the author has stay as they are.
    if (lines.isEmpty()) {
        statusBar()->showMessage(MainWindowText::tr("No key series could be made for the keys \"%1\".").arg(G_newkeys));
        return;
    }
    QStringList grouped;
    grouped.reserve(lines.size());
    // The builder's own blanks part groups of four to six keys; the page's series are fours.
    for (const QString &line : lines)
        grouped << kv::GroupKeySeries(QString(line).remove(u' '));
    const QString text = grouped.join(u'\n');
    NewKeysMemo1->setPlainText(text);
    // The box mirrors into the editing area; make sure it holds the series even when the
    // mirror saw no change.
    if (EditArea->toPlainText() != text)
        EditArea->setPlainText(text);
}

}  // namespace kv::app
