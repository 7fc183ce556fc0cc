// Real dead keys from an X server: scripts/check-dead-keys.sh starts one with a German layout
// and presses the keys once this test shows the drill. Skipped unless KV_XKEYS names the file
// the test creates when it is ready for keys.
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "ExrCanv.h"
#include "TxtEvent.h"
#include "UBookForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;

TEST(TextDrillXKeys, DeadKeysComposeInTheTypingCanvas)
{
    const QString ready = qEnvironmentVariable("KV_XKEYS");
    if (ready.isEmpty())
        GTEST_SKIP() << "run by scripts/check-dead-keys.sh";
    TBookFormEx book;
    book.show();
    book.activateWindow();
    kvtest::FakeDrillEnv env;
    kvtest::RecordingMeasure measure;
    DrillRegistry registry;
    RegisterTextDrills(registry);
    DrillResult result;
    auto made = registry.Make("TEXT", &book, env, measure);
    auto *drill = static_cast<TCustomTextEvent *>(made.get());
    drill->ResultItem = &result;
    drill->CreateEvent(QStringLiteral("EVENT=TEXT;0;Caf\u00E9 cr\u00E8me"));
    drill->Show();
    drill->TypingCanvas->setFocus();
    QFile(ready).open(QIODevice::WriteOnly);
    // The script types "Café crème " with dead keys, then one dead key alone.
    QElapsedTimer waited;
    waited.start();
    while (measure.calls.filter("EndWord").size() < 2 && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const qint64 settle = waited.elapsed() + 1000;
    while (waited.elapsed() < settle)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(measure.calls.filter("EndWord"),
              QStringList({QStringLiteral("EndWord Caf\u00E9|Caf\u00E9"), QStringLiteral("EndWord cr\u00E8me|cr\u00E8me")}));
    EXPECT_EQ(drill->TypingCanvas->CurWord->Text, "");
    bool cancel = false;
    drill->OnCloseQuery = nullptr;
    drill->Close(cancel);
}
