// "Generate Drill" on the new-keys drill page: fills the key-series box from the key-sequence
// generator.
#include "Sdimain.h"

#include "EventLdr.h"
#include "KeySequenceGenerator.h"

#include <QPlainTextEdit>
#include <QStatusBar>

namespace kv::app {

void TAppForm::SetKeySequenceGenerator(std::unique_ptr<kv::IKeySequenceGenerator> generator)
{
    m_keyGenerator = generator ? std::move(generator) : std::make_unique<kv::NoKeySequenceGenerator>();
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
        statusBar()->showMessage(QStringLiteral("Generating key series needs the review builder, which is not available."));
        return;
    }
    QStringList grouped;
    grouped.reserve(lines.size());
    for (const QString &line : lines)
        grouped << kv::GroupKeySeries(line);
    const QString text = grouped.join(u'\n');
    NewKeysMemo1->setPlainText(text);
    // The box mirrors into the editing area; make sure it holds the series even when the
    // mirror saw no change.
    if (EditArea->toPlainText() != text)
        EditArea->setPlainText(text);
}

}  // namespace kv::app
