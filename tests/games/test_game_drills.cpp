// The game drills in a book window on the fake clock: one timer that runs only while the game
// runs, keys and pauses, the end, and a game through to its top-ten entry.
#include "Bubble.h"
#include "abcgame.h"
#include "UCloudGame.h"
#include "UCloudRace.h"
#include "BookLayout.h"
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "GameDrills.h"
#include "GameTestSupport.h"
#include "KeyDataExt.h"
#include "TestSupport.h"
#include "TopTenView.h"
#include "UBookForm.h"
#include "UResults.h"
#include "UPipeGame.h"
#include "UWordtris.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kv;

namespace {

class WordMeasure : public kvtest::RecordingMeasure {
public:
    void Analyzer_WordProblem(const QString &word, int problem) override
    {
        // Each word problem is kept as "word:count", so tests can compare the reports with a
        // string list.
        problems << QStringLiteral("%1:%2").arg(word).arg(problem);
    }
    QStringList problems;
};

class GameDrills : public kvtest::GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        RegisterGameDrills(registry);
        // Course files such as words.txt are read from the temporary directory.
        env.crsPath = dir.path();
        book.show();
    }
    void TearDown() override
    {
        // Clearing OnCloseQuery first lets a drill still running close without asking a question.
        if (drill && drill->Active) {
            bool cancel = false;
            drill->OnCloseQuery = nullptr;
            drill->Close(cancel);
        }
        drill.reset();
        GameWorld::TearDown();
    }
    template <class T>
    T &Show(const QString &line, int duration)
    {
        // The keyword is the part after '=' in the first ';' field: "EVENT=BUBBLES;5;keys;asdf"
        // gives "BUBBLES".
        const QString keyword = line.section(u';', 0, 0).section(u'=', 1);
        auto made = registry.Make(keyword, &book, env, measure);
        EXPECT_TRUE(made);
        // The static_cast relies on the registry making the game type the keyword names; T must
        // match it too.
        drill.reset(static_cast<TCustomGameEvent *>(made.release()));
        drill->VDuration = duration;
        drill->ResultItem = &result;
        drill->eventtype = keyword;
        drill->CreateEvent(line);
        drill->Show();
        return *static_cast<T *>(drill.get());
    }
    void Key(QChar c)
    {
        // Space, Enter and Escape get their own key codes. Every other character is sent as Key_A,
        // with the character in the event's text; Escape carries no text.
        const int key = c == u' ' ? Qt::Key_Space : c == u'\r' ? Qt::Key_Return : c == u'\x1b' ? Qt::Key_Escape : Qt::Key_A;
        const QString text = c == u'\x1b' ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(book.Book, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(book.Book, &release);
    }
    QTemporaryDir dir;
    kvtest::FakeDrillEnv env;
    WordMeasure measure;
    TBookFormEx book;
    DrillRegistry registry;
    DrillResult result;
    std::unique_ptr<TCustomGameEvent> drill;
};

TEST_F(GameDrills, TheTimerRunsOnlyWhileTheGameRuns)
{
    // The duration is 5 s, and Bubbles ticks every 15 ms.
    TBubbles &game = Show<TBubbles>(QStringLiteral("EVENT=BUBBLES;5;keys;asdf"), 5);
    EXPECT_EQ(game.vEventMode, TEventMode::emBegin);
    EXPECT_EQ(clock.ActiveTimers(), 0) << "nothing runs before the start";
    clock.Advance(5000);
    EXPECT_EQ(game.Ticks, 0);

    // The starting key is not judged: 'q' is not among "asdf", yet WrongKeys stays 0.
    Key(u'q');  // any key starts, and is not judged
    EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
    EXPECT_EQ(game.Core.WrongKeys, 0);
    EXPECT_EQ(clock.ActiveTimers(), 1);
    clock.Advance(14);
    EXPECT_EQ(game.Ticks, 0) << "the first tick comes one interval after the start";
    clock.Advance(1);
    EXPECT_EQ(game.Ticks, 1);

    // Pausing stops the timer, so the 1000 ms that follow add no ticks.
    game.TimerPause();
    EXPECT_EQ(clock.ActiveTimers(), 0);
    clock.Advance(1000);
    EXPECT_EQ(game.Ticks, 1);
    // The resuming key is judged: 'q' now counts as the first wrong key.
    Key(u'q');  // resumes the game, then counts
    EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
    EXPECT_EQ(game.Core.WrongKeys, 1);

    // 6000 ms more passes the 5 s duration, so the game ends by time.
    clock.Advance(6000);
    EXPECT_EQ(game.vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0) << "nothing runs after the end";
    EXPECT_EQ(game.MsgLabel1->text(), "Game over!");
    EXPECT_EQ(game.GameSummary().endedBy, "time");
    const int ticks = game.Ticks;
    // Stopping and starting the timer after the end must not bring ticks back.
    game.TimerStop();
    game.TimerStart();
    clock.Advance(1000);
    EXPECT_EQ(game.Ticks, ticks);
    EXPECT_EQ(game.vEventMode, TEventMode::emEnd);
}

TEST_F(GameDrills, RefusedCloseAfterTheEndKeepsTheEnd)
{
    env.settings[QStringLiteral("Exercise_Lock")] = 1;
    TBubbles &game = Show<TBubbles>(QStringLiteral("EVENT=BUBBLES;60;keys;asdf"), 60);
    Key(u'q');
    // Six bubbles about to escape: the sixth loss ends the game with time left.
    for (int lane = 0; lane < 6; ++lane) {
        Tbubble &b = game.Core.bubbleList[size_t(lane)];
        b.Enable(1);
        b.y = -39.5;
        b.Char = QChar(u'a' + lane);
        game.Core.charsInUse[lane] = b.Char;
    }
    game.SetPoints(17);
    clock.Advance(15);
    ASSERT_EQ(game.vEventMode, TEventMode::emEnd);
    EXPECT_EQ(game.GameSummary().endedBy, "lost");
    EXPECT_EQ(game.BubbleLcd->Missed(), 6);
    {
        kvtest::ExpectDialogs dialogs;
        // The single close question is answered No; with crCancelAfterEnd set, QueryClose cancels
        // and the game stays ended.
        dialogs.ExpectQuestion(QString(), DlgNo);
        game.SetCloseResult(crCancelAfterEnd);
        bool cancel = false;
        game.QueryClose(cancel);
        EXPECT_TRUE(cancel);
    }
    EXPECT_EQ(game.vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    clock.Advance(5000);
    // Keys after a refused close leave the 17 points unchanged.
    Key(u'a');
    EXPECT_EQ(game.VPoints, 17);
}

TEST_F(GameDrills, AbcPlayedToItsEndTakesTheTimeOfTheLastKeyAndNoPause)
{
    // The text source gives the game its letters "abc" and its labels; every other text number
    // yields an empty string.
    SetTextSource([](int n) {
        switch (n) {
        case 221: return QStringLiteral("abc");
        case 130: return QStringLiteral("Time");
        case 1432: return QStringLiteral("Type the letters in order.");
        case 142: return QStringLiteral("Game over!");
        default: return QString();
        }
    });
    TABC &game = Show<TABC>(QStringLiteral("EVENT=ABC;60"), 60);
    EXPECT_EQ(game.Core.charsAvailable, "abc");
    EXPECT_EQ(game.Core.maxScore, 100);
    EXPECT_EQ(game.InstructionCard->height(), 167);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    Key(u'x');  // starts only
    EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
    EXPECT_EQ(game.Core.WrongKeys, 0);
    // ABC ticks every 30 ms, so one tick passes here and the first due key is 'a'.
    clock.Advance(30);
    EXPECT_EQ(game.Ticks, 1);
    EXPECT_EQ(game.DueKeys(), "a");
    Key(u'a');
    clock.Advance(1000);
    game.TimerPause();
    clock.Advance(10000);
    // The 10000 ms pause is left out: 'b' comes 1000 ms after 'a' and scores 99, after the 100 for
    // 'a'.
    Key(u'b');  // resumes, then counts as if the pause had not been
    EXPECT_EQ(game.VPoints, 100 + 99);
    clock.Advance(45);
    Key(u'c');
    EXPECT_EQ(game.vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    // Game time is 30 + 1000 + 45 = 1075 ms, measured at the last key and without the pause.
    EXPECT_EQ(game.MsgLabel1->text(), "Time: 00:01.075");
    clock.Advance(500);
    Key(u'x');
    EXPECT_EQ(game.VPoints, 199);
    const auto summary = game.GameSummary();
    EXPECT_EQ(summary.endedBy, "done");
    EXPECT_EQ(summary.gameMs, 1075);
    EXPECT_EQ(summary.hits, 3);
}

TEST_F(GameDrills, CloudsTakesEnterAsAKeyAndTheLevelsInterval)
{
    // The words file holds the single line "rain"; the line's last field is "false".
    kvtest::WriteBytes(dir.filePath(QStringLiteral("words.txt")), "rain\r\n");
    TCloudGame &game = Show<TCloudGame>(QStringLiteral("EVENT=CLOUDS;60;words.txt;false"), 60);
    // At level 1 the game's timer interval is 25 ms.
    EXPECT_EQ(game.VInterval, 25);
    Key(u' ');
    clock.Advance(25);
    ASSERT_EQ(game.Core.Clouds.size(), 1u);
    EXPECT_EQ(game.Core.Clouds[0].Word, "rain");
    for (QChar c : QStringLiteral("rain\r"))
        Key(c);
    // A bonus cloud at level 1 scores 3 × 4 letters = 12, and catching it lifts the level from 1
    // to 1.7.
    EXPECT_EQ(game.VPoints, 12);
    EXPECT_EQ(measure.problems, QStringList{"rain:0"});
    EXPECT_DOUBLE_EQ(game.Core.Level, 1.7);
    game.Core.SetLevel(8);
    // The interval is synced when a key is handled, so any key after SetLevel(8) carries the new
    // 15 ms over.
    Key(u'x');
    EXPECT_EQ(game.VInterval, 15) << "the game's timer follows the level";
}

TEST_F(GameDrills, CloudRaceRunsSixtySecondsAndFreezesItsScore)
{
    kvtest::WriteBytes(dir.filePath(QStringLiteral("words.txt")), "rain\r\nsun\r\n");
    // The line asks for 120 s, but the race still ends after its 60 s.
    TCloudRaceGame &game = Show<TCloudRaceGame>(QStringLiteral("EVENT=CLOUDRACE;120;words.txt"), 120);
    EXPECT_EQ(game.Core.WordBuffer.size(), 2);
    Key(u' ');
    // 59984 ms is 16 ms short of the end, and the label still shows 1 s left.
    clock.Advance(59984);
    EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
    EXPECT_EQ(game.TimerLabel->text(), "Time left: 1s");
    clock.Advance(16);
    EXPECT_EQ(game.vEventMode, TEventMode::emEnd);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    EXPECT_EQ(game.MsgLabel1->text(), "GAME OVER. Press Enter.");
    EXPECT_TRUE(game.MsgLabel2->text().startsWith("Success Rate: 0.0%")) << game.MsgLabel2->text().toStdString();
    const int points = game.VPoints;
    for (QChar c : QStringLiteral("rain sun"))
        Key(c);
    EXPECT_EQ(game.VPoints, points);
}

TEST_F(GameDrills, WordTrisFallsByItsIntervalAndReportsTheWord)
{
    kvtest::WriteBytes(dir.filePath(QStringLiteral("words.txt")), "house\r\n");
    TWTrisEvent &game = Show<TWTrisEvent>(QStringLiteral("EVENT=WORDTRIS;60;words.txt;false"), 60);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    Key(u' ');
    // Starting drops the first word to position 1; it moves on after 1123 ms, not 1 ms earlier.
    EXPECT_EQ(game.Core.curWordPosition, 1);
    EXPECT_EQ(game.VInterval, 1123);
    clock.Advance(1122);
    EXPECT_EQ(game.Core.curWordPosition, 1);
    clock.Advance(1);
    EXPECT_EQ(game.Core.curWordPosition, 2);
    for (QChar c : QStringLiteral("hoxuse "))
        Key(c);
    // The one wrong 'x' is reported as 2 problems, and Space ends the word.
    EXPECT_EQ(measure.problems, QStringList{"house:2"});
    EXPECT_EQ(game.VPoints, 5) << "the level's whole part times \"Done \"";
    EXPECT_EQ(game.VInterval, WordTrisCore::TickInterval(game.Core.CurLevel, 5)) << "the new word's interval";
}

TEST_F(GameDrills, BubblesCharactersFromTheLineTheCourseOrTheTexts)
{
    auto numpad = LoadKeyData(kvtest::DataPath(QStringLiteral("keyboards/numpad.kbd")));
    ASSERT_TRUE(numpad);
    SetTextSource([](int n) { return n == 90 ? QStringLiteral("asdfjkl") : QString(); });
    const struct {
        const char *line;
        const char *studied;
        bool keypad;
        const char *chars;
    } cases[] = {
        {"EVENT=BUBBLES;3;keys;qp", "abc", false, "qp"},
        {"EVENT=BUBBLES;3;none", "AbC", false, "abc"},
        {"EVENT=BUBBLES;3;none", "", false, "asdfjkl"},
        {"EVENT=BUBBLES;3;none", "4a5b+", true, "45+"},
    };
    for (const auto &c : cases) {
        env.keyData = c.keypad ? numpad.get() : nullptr;
        auto made = registry.Make(QStringLiteral("BUBBLES"), &book, env, measure);
        auto *game = static_cast<TBubbles *>(made.get());
        game->CharsStudied = QString::fromLatin1(c.studied);
        game->CreateEvent(QString::fromLatin1(c.line));
        game->Show();
        EXPECT_EQ(game->Core.charsAvailable, QString::fromLatin1(c.chars)) << c.line << " " << c.studied;
        bool cancel = false;
        // Each game is closed before made is destroyed at the end of the iteration.
        game->Close(cancel);
    }
    env.keyData = nullptr;
}

TEST_F(GameDrills, TicksWaitWhileATicksBoxIsUp)
{
    // With no characters at all the game reports -501 once it runs.
    SetTextSource([](int) { return QString(); });  // no characters at all
    TBubbles &game = Show<TBubbles>(QStringLiteral("EVENT=BUBBLES;60;none"), 60);
    int ticksWhileShown = -1;
    SetErrorReporter(
        [&](int code, const QString &) {
            errors << code;
            // The box's own loop runs the timer meanwhile.
            const int before = game.Ticks;
            // The reporter stands in for the box's own event loop: 500 ms pass while it is up, and
            // no tick may run in that time.
            clock.Advance(500);
            ticksWhileShown = game.Ticks - before;
            return code;
        },
        [](int code, int) { return code; });
    Key(u' ');
    clock.Advance(10000);
    EXPECT_EQ(errors, QList<int>{-501});
    EXPECT_EQ(ticksWhileShown, 0);
    EXPECT_GT(game.Ticks, 100) << "the game goes on after the box";
}

TEST_F(GameDrills, RemoteBubblesAreEllipsesInTheirStyleColour)
{
    // The image has a device pixel ratio of 2, so logical point (25, 10) is read at pixel (50,
    // 20).
    QImage image(QSize(60, 60) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (const int size : {39, 40}) {
        image.fill(Qt::black);
        Tbubble b;
        b.Enable(1);
        b.Size = size;
        b.Style = 2;
        b.x = b.y = 5;
        QPainter p(&image);
        PaintBubble(p, b, 2);
        p.end();
        const QColor at = image.pixelColor(2 * 25, 2 * 10);  // inside, above the letter
        // Only size 39, the remote size, paints that point in the style's colour; size 40 paints
        // it in some other colour that is still not black.
        EXPECT_EQ(at == BubbleStyleColor(2), size == 39) << size;
        EXPECT_NE(at, QColor(Qt::black)) << size;
    }
}

TEST_F(GameDrills, AGameThroughToItsTopTenEntry)
{
    TBubbles &game = Show<TBubbles>(QStringLiteral("EVENT=BUBBLES;3;keys;asdfjkl"), 3);
    Key(u' ');
    // Each step presses every due key, so the 3 s game runs to its end with hits.
    while (game.vEventMode == TEventMode::emRunning) {
        clock.Advance(15);
        for (QChar c : game.DueKeys())
            Key(c);
    }
    const int points = game.VPoints;
    EXPECT_GT(game.Core.Hits, 0);
    bool cancel = false;
    game.Close(cancel);
    EXPECT_EQ(result.DataFormat, "GAME");

    TResultItem item(0);
    item.Score = 1000 + points;
    TTopTenView view(&book, dir.path());
    view.TopTenName = QStringLiteral("Bubbles");
    view.Name = QStringLiteral("Player");
    view.ResultItem = &item;
    // The single shot runs inside ShowModal's event loop, and drives the name entry from there.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(view.NameBox && view.NameBox->isVisible());
        EXPECT_EQ(BookLayoutFaults(book), QStringList()) << "the list keeps off the fold";
        // With the box focused in the active window each key still goes in once.
        QApplication::setActiveWindow(&book);
        view.NameBox->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), view.NameBox.data());
        EXPECT_EQ(view.Place, 1);
        EXPECT_EQ(view.NameBox->text(), "Player");
        view.NameBox->clear();
        for (QChar c : QStringLiteral("Anna"))
            Key(c);
        Key(u'\r');  // confirms; the view stays
        EXPECT_TRUE(view.Written);
        EXPECT_FALSE(view.NameBox->isVisible());
        EXPECT_EQ(view.NameList[0]->text(), "Anna");
        // The first Enter saves the name and keeps the view; the second closes it with crNext.
        Key(u'\r');  // leaves
    });
    EXPECT_EQ(view.ShowModal(), crNext);
    EXPECT_EQ(book.ModalDepth(), 0);
    EXPECT_EQ(clock.ActiveTimers(), 0);
    TtopTen read(dir.path());
    ASSERT_EQ(read.LoadTop10List(QStringLiteral("Bubbles")), 1);
    EXPECT_EQ(read.TopTableList[0].Name, "Anna");
    EXPECT_EQ(read.TopTableList[0].Score, 1000 + points);
    // The top-ten file holds one entry here and must come to 2680 bytes.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("Bubbles.kvtopten"))).size(), 2680);
}

TEST_F(GameDrills, PipeGameWithoutLayoutDataTurnsCellsByKeyAndShift)
{
    auto layout = LoadKeyData(kvtest::DataPath(QStringLiteral("keyboards/qwerty.kbd")));
    // The drill is run once with no layout and once with the qwerty layout, and gets the same 39
    // cell board both times.
    for (const TKeyDataExt *keys : {static_cast<const TKeyDataExt *>(nullptr), static_cast<const TKeyDataExt *>(layout.get())}) {
        env.keyData = keys;
        TPipeGame &game = Show<TPipeGame>(QStringLiteral("EVENT=PIPEGAME;60"), 60);
        ASSERT_TRUE(game.GameKeyboard);
        EXPECT_TRUE(game.GameKeyboard->isVisible());
        EXPECT_FALSE(game.GameKeyboard->KeyData()) << "the board holds no layout";
        EXPECT_EQ(game.Core.Grid->Cells().size(), 39u);
        EXPECT_EQ(game.VInterval, 16);
        EXPECT_EQ(game.CardTitle->text(), "PIPE MASTER GAME!");
        QTest::keyClick(book.Book, Qt::Key_K);  // starts only
        EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
        TPipeCell *k = game.Core.CellForKey(u'k');
        const int angle = k->GetRotationAngle();
        // K turns the cell and Shift+K turns it back; each turn scores, giving 2 points.
        QTest::keyClick(book.Book, Qt::Key_K);
        QTest::keyClick(book.Book, Qt::Key_K, Qt::ShiftModifier);
        EXPECT_EQ(k->GetRotationAngle(), angle) << "Shift turns back";
        EXPECT_EQ(game.VPoints, 2);
        if (keys) {
            // Shift+1 types "!": the layout says whose cell that is.
            QTest::keyClick(book.Book, Qt::Key_Exclam, Qt::ShiftModifier);
            EXPECT_EQ(game.Core.LastCellPressed, game.Core.CellForKey(u'1'));
        }
        // Two Spaces bring the flow speed to 6, and Backspace sets it back to 2.
        QTest::keyClick(book.Book, Qt::Key_Space);
        QTest::keyClick(book.Book, Qt::Key_Space);
        EXPECT_EQ(game.Core.WaterFlowSpeed, 6);
        QTest::keyClick(book.Book, Qt::Key_Backspace);
        EXPECT_EQ(game.Core.WaterFlowSpeed, 2);
        bool cancel = false;
        game.Close(cancel);
        drill.reset();
        // Closing and freeing the game must leave the environment's layout pointer as it was.
        EXPECT_EQ(env.keyData, keys) << "the shared layout stays";
    }
    env.keyData = nullptr;
}

TEST_F(GameDrills, PipeGameWonLostRetriedAndLeft)
{
    drill.reset(static_cast<TCustomGameEvent *>(registry.Make(QStringLiteral("PIPEGAME"), &book, env, measure).release()));
    auto &game = static_cast<TPipeGame &>(*drill);
    game.VDuration = 600;
    game.ResultItem = &result;
    game.CreateEvent(QStringLiteral("EVENT=PIPEGAME;600"));
    int closeResult = -1, postedSawLevel = -1;
    // Execute runs a modal loop, so the whole game is driven from this single shot, which runs
    // inside it.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(book.Book, Qt::Key_Space);
        // Won: the cells ahead of the water turned onto a route.
        for (int i = 0; i < 20000 && !game.Core.GameWon; ++i) {
            for (QChar c : game.DueKeys())
                QTest::keyClick(book.Book, c.toLatin1());
            clock.Advance(16);
        }
        ASSERT_TRUE(game.Core.GameWon);
        EXPECT_EQ(game.MsgLabel1->text(), "Level 1 Complete!");
        EXPECT_TRUE(game.MsgPanel->isVisible());
        const int won = game.VPoints;
        QTest::keyClick(book.Book, Qt::Key_A);
        EXPECT_EQ(game.Core.CurrentLevel, 1) << "only Enter goes on";
        // Posted before the Enter, run after its set-up: building a level runs no events.
        QTimer::singleShot(0, &book, [&] { postedSawLevel = game.Core.GameStarted ? game.Core.CurrentLevel : 0; });
        QTest::keyClick(book.Book, Qt::Key_Return);
        EXPECT_EQ(game.Core.CurrentLevel, 2);
        EXPECT_FALSE(game.MsgPanel->isVisible());
        // Lost: no key turns anything until the water leaks.
        for (int i = 0; i < 20000 && !game.Core.GameOver && !game.Core.GameWon; ++i)
            clock.Advance(16);
        ASSERT_TRUE(game.Core.GameOver);
        EXPECT_EQ(game.MsgLabel1->text(), "GAME OVER. Water Leak!");
        EXPECT_EQ(game.MsgLabel2->text(), "Press Enter to retry");
        EXPECT_EQ(game.VPoints, won);
        // Enter after a loss retries level 2 rather than going back to level 1.
        QTest::keyClick(book.Book, Qt::Key_Return);
        EXPECT_EQ(game.Core.CurrentLevel, 2);
        EXPECT_FALSE(game.Core.GameOver);
        EXPECT_EQ(game.vEventMode, TEventMode::emRunning);
        // Escape leaves the game, so Execute returns.
        QTest::keyClick(book.Book, Qt::Key_Escape);
    });
    closeResult = drill->Execute();
    EXPECT_NE(closeResult, -1);
    // Running queued events here lets the posted callback finish before its result is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(postedSawLevel, 2);
    EXPECT_EQ(book.ModalDepth(), 0);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

}  // namespace
