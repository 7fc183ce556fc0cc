/*
 * Runs a 60-second word race. Tick turns elapsed milliseconds into timer frames, spawns clouds at
 * SpawnRate a second, moves them down, and drops any cloud past the bottom as a miss. Key types
 * into the focused cloud, or else into the first cloud whose next letter matches, and a finished
 * word earns points. Clouds and PowerUps are held by unique_ptr vectors and linked both ways by
 * raw pointers: RemoveCloud, the destructors and Key cut both links before either object goes, and
 * UpdatePowerUps discards power-ups without a cloud. UsedStartingLetters holds the initials on
 * screen, so that new words prefer other initials. Every SamplePeriod ticks, CheckPerformance
 * turns the success rate into difficulty, spawn rate and speed.
 */
#include "CloudRaceCore.h"

#include "Clock.h"
#include "Services.h"
#include "StrUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace kv {

TPowerUp::TPowerUp(TPowerUpType type, double x, double y, TRaceCloud *owner)
    : PowerType(type), X(x), Y(y), OwnerCloud(owner)
{
    // The offset lets the power-up follow its cloud in UpdatePosition.
    if (owner) {
        OffsetX = x - owner->X;
        OffsetY = y - owner->Y;
    }
}

TPowerUp::~TPowerUp()
{
    // The link is cleared only if the cloud still points at this power-up.
    if (OwnerCloud && OwnerCloud->AttachedPowerUp == this)
        OwnerCloud->AttachedPowerUp = nullptr;
}

void TPowerUp::UpdatePosition()
{
    if (OwnerCloud) {
        X = OwnerCloud->X + OffsetX;
        Y = OwnerCloud->Y + OffsetY;
    }
}

TRaceCloud::~TRaceCloud()
{
    if (AttachedPowerUp && AttachedPowerUp->OwnerCloud == this)
        AttachedPowerUp->OwnerCloud = nullptr;
}

namespace {

QChar Upper(QChar c)
{
    // Only ASCII a..z are raised; every other character passes through as it is.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

}  // namespace

void CloudRaceCore::Setup(int width, int height)
{
    Width = width;
    Height = height;
    PowerUps.clear();
    Clouds.clear();
    // 3600 frames at 60 a second: the 60-second race.
    RaceTimer = 3600;
    m_timerCarry = 0;
    GameLost = false;
    WordsCompleted = TotalWordsSpawned = SuccessfulWords = MissedWords = 0;
    CurrentDifficulty = 1;
    SpawnRate = 0.6;
    BaseCloudSpeed = 35;
    DifficultyRampRate = 0.05;
    LastPerformanceCheck = 0;
    RecentSuccessRate = 0.8;
    SamplePeriod = 240;
    SpawnCounter = 0;
    FocusIndex = -1;
    SlowMotionTimer = DoublePointsTimer = MagnetTimer = ClearAllTimer = LightningTimer = 0;
    UsedStartingLetters.clear();
    Points = 0;
    LastUpdateTime = Clock().TickMs();
    // The buffer is built from WordList, so WordList must be set before Setup.
    FillWordBuffer();
}

void CloudRaceCore::FillWordBuffer()
{
    WordBuffer.clear();
    QList<QChar> order;
    QHash<QChar, QStringList> byLetter;
    // Words are grouped by their upper-cased first letter, in order of first appearance, and
    // stored in lower case.
    for (const QString &w : std::as_const(WordList)) {
        const QString key = w.trimmed().toUpper();
        if (key.isEmpty())
            continue;
        if (!byLetter.contains(key.at(0)))
            order << key.at(0);
        byLetter[key.at(0)] << w.toLower();
    }
    int longest = 0;
    for (QChar c : std::as_const(order)) {
        QStringList &list = byLetter[c];
        // A Fisher-Yates shuffle within each letter's group.
        for (qsizetype k = list.size() - 1; k >= 1; --k)
            list.swapItemsAt(k, Random().Next(int(k) + 1));
        longest = std::max(longest, int(list.size()));
    }
    // Round-robin across letters: for apple, ant and bee the buffer holds one a-word, then bee,
    // then the other a-word.
    for (int n = 0; n < longest; ++n)
        for (QChar c : std::as_const(order))
            if (n < byLetter[c].size())
                WordBuffer << byLetter[c].at(n);
}

QString CloudRaceCore::NextRaceWord()
{
    // "--" is the marker SpawnCloud checks for when no word could be had.
    QString result = QStringLiteral("--");
    if (WordBuffer.isEmpty())
        FillWordBuffer();
    if (WordBuffer.isEmpty())
        return result;
    bool found = false;
    // Up to 50 random picks for a word whose initial no cloud on screen holds; only a successful
    // pick leaves the buffer.
    for (int i = 0; i < 50 && !found; ++i) {
        const int k = Random().Next(int(WordBuffer.size()));
        const QString t = WordBuffer.at(k).trimmed();
        if (!t.isEmpty() && !UsedStartingLetters.contains(QString(t.at(0)).toUpper())) {
            result = t;
            WordBuffer.removeAt(k);
            found = true;
        }
    }
    // The fallback takes any word, even one with an initial already in use.
    if (!found) {
        const int k = Random().Next(int(WordBuffer.size()));
        result = WordBuffer.takeAt(k);
    }
    // FillWordBuffer clears first, so this rebuilds the whole buffer from WordList.
    if (WordBuffer.size() < 10)
        FillWordBuffer();
    return result;
}

void CloudRaceCore::ReserveLetter(const QString &word)
{
    if (word.isEmpty())
        return;
    const QString l = QString(word.at(0)).toUpper();
    if (!UsedStartingLetters.contains(l))
        UsedStartingLetters << l;
}

void CloudRaceCore::ReleaseLetter(const QString &word)
{
    if (!word.isEmpty())
        UsedStartingLetters.removeAll(QString(word.at(0)).toUpper());
}

void CloudRaceCore::SpawnCloud()
{
    auto cloud = std::make_unique<TRaceCloud>();
    QString word = NextRaceWord();
    // With no words, FrameWord supplies one, or "n/a" when it is not set.
    if (word == QLatin1String("--"))
        word = FrameWord ? FrameWord() : QStringLiteral("n/a");
    cloud->Word = word;
    ReserveLetter(word);
    ++TotalWordsSpawned;
    const int r = Random().Next(100);
    const double len = word.size(), b = BaseCloudSpeed;
    // Golden clouds are slow and worth 7 a letter, rockets fast and worth 5, normal clouds 2; a
    // 5-letter golden cloud is worth 35.
    if (r < 8) {
        cloud->Style = TRaceCloudStyle::csGolden;
        cloud->Speed = 0.6 * b;
        cloud->PointValue = int(7 * len);
    } else if (r < 20) {
        cloud->Style = TRaceCloudStyle::csRocket;
        cloud->Speed = 1.5 * b;
        cloud->PointValue = int(5 * len);
    } else {
        cloud->Style = TRaceCloudStyle::csNormal;
        cloud->Speed = (0.8 + Random().Next(40) / 100.0) * b;
        cloud->PointValue = int(2 * len);
    }
    cloud->TypingIndex = 1;
    // X is at least 5 and stays left of the right edge by the picture width.
    cloud->X = std::max(5, Random().Next(std::max(1, Width - kPictureWidth - 1 + 1)));
    // Spawns above the top, hidden, by the cloud height plus a random extra.
    cloud->Y = -CloudHeight() - Random().Next(50);
    // An empty field has no focus to keep.
    if (Clouds.empty())
        FocusIndex = -1;
    TRaceCloud *c = cloud.get();
    Clouds.push_back(std::move(cloud));
    // A new cloud sometimes carries a slow-motion or double-points power-up, placed 35 right and
    // 15 above it.
    if (Random().Next(100) < 12 && !c->AttachedPowerUp) {
        const auto type = Random().Next(2) == 0 ? TPowerUpType::puSlowMotion : TPowerUpType::puDoublePoints;
        PowerUps.push_back(std::make_unique<TPowerUp>(type, c->X + 35, c->Y - 15, c));
        c->AttachedPowerUp = PowerUps.back().get();
    }
}

void CloudRaceCore::RemoveCloud(size_t i)
{
    TRaceCloud *c = Clouds[i].get();
    // Unlink both sides before either goes.
    if (c->AttachedPowerUp) {
        c->AttachedPowerUp->OwnerCloud = nullptr;
        c->AttachedPowerUp = nullptr;
    }
    Clouds.erase(Clouds.begin() + qsizetype(i));
    // Focus follows its cloud: with focus at 3, removing cloud 1 moves it to 2; removing the
    // focused cloud clears it.
    if (FocusIndex == int(i))
        FocusIndex = -1;
    else if (FocusIndex > int(i))
        --FocusIndex;
}

void CloudRaceCore::MoveClouds(double seconds)
{
    // MagnetTimer takes precedence over slow motion; the factor scales the speed in pixels per
    // second.
    const double factor = MagnetTimer > 0 ? 0.7 : SlowMotionTimer > 0 ? 0.4 : 1.0;
    for (size_t i = 0; i < Clouds.size();) {
        TRaceCloud &c = *Clouds[i];
        c.Y += c.Speed * factor * seconds;
        // A cloud 20 pixels past the bottom is a miss, and its initial is freed.
        if (c.Y > Height + 20) {
            ++MissedWords;
            ReleaseLetter(c.Word);
            RemoveCloud(i);
        } else {
            ++i;
        }
    }
}

void CloudRaceCore::UpdatePowerUps()
{
    for (auto &p : PowerUps)
        p->UpdatePosition();
    // Erasing the orphans destroys them; their destructor finds OwnerCloud already null.
    PowerUps.erase(std::remove_if(PowerUps.begin(), PowerUps.end(), [](const auto &p) { return !p->OwnerCloud; }),
                   PowerUps.end());
    // The timers count ticks, one down per tick.
    for (int *t : {&SlowMotionTimer, &DoublePointsTimer, &MagnetTimer, &ClearAllTimer, &LightningTimer})
        if (*t > 0)
            --*t;
}

void CloudRaceCore::CheckPerformance()
{
    LastPerformanceCheck = 0;
    const int total = SuccessfulWords + MissedWords;
    // With no words in the window the rate stays 0.8. At 9 of 10 (0.9) difficulty grows by 3r =
    // 0.15; between 0.4 and 0.6 it is unchanged.
    RecentSuccessRate = total == 0 ? 0.8 : double(SuccessfulWords) / total;
    const double r = DifficultyRampRate;
    double &d = CurrentDifficulty;
    if (RecentSuccessRate > 0.85)
        d += 3 * r;
    else if (RecentSuccessRate > 0.75)
        d += 2 * r;
    else if (RecentSuccessRate > 0.6)
        d += r;
    else if (RecentSuccessRate < 0.4)
        d = std::max(1.0, d - 0.7 * r);
    // Difficulty 1 gives 0.5 clouds a second at speed 30; difficulty 3 gives 1.3 at 80.
    SpawnRate = std::min(2.5, (d - 1) * 0.4 + 0.5);
    BaseCloudSpeed = std::min(140.0, (d - 1) * 25 + 30);
    // The cap comes after the rates are computed; at 6 they reach their limits of 2.5 and 140
    // anyway.
    d = std::min(6.0, d);
    SuccessfulWords = MissedWords = 0;
}

QString CloudRaceCore::DifficultyName() const
{
    const double d = CurrentDifficulty;
    return d < 1.4   ? QCoreApplication::translate("CloudRaceCore", "Easy")
           : d < 2.2 ? QCoreApplication::translate("CloudRaceCore", "Medium")
           : d < 3   ? QCoreApplication::translate("CloudRaceCore", "Hard")
           : d < 4   ? QCoreApplication::translate("CloudRaceCore", "Expert")
           : d < 5   ? QCoreApplication::translate("CloudRaceCore", "Master")
                     : QCoreApplication::translate("CloudRaceCore", "Insane");
}

bool CloudRaceCore::Tick()
{
    if (GameLost)
        return false;
    const qint64 now = Clock().TickMs();
    // dt is capped at 0.1 s, so a stalled frame cannot make clouds jump.
    const double dt = std::min(0.1, double(now - LastUpdateTime) / 1000.0);
    LastUpdateTime = now;
    // The fraction is carried, so the race lasts 60 s at any tick rate.
    m_timerCarry += dt * 60;
    // At 16 ms a tick, 0.96 frames are carried; the next tick passes 1 and takes one whole frame.
    // The epsilon keeps a sum like 0.9999999 from losing its frame.
    const int whole = int(std::floor(m_timerCarry + 1e-9));
    m_timerCarry -= whole;
    RaceTimer -= whole;
    if (RaceTimer <= 0) {
        // -100 marks the end; CurrentWpm relies on it.
        RaceTimer = -100;
        GameLost = true;
        return false;
    }
    if (++LastPerformanceCheck >= SamplePeriod)
        CheckPerformance();
    // At 0.6 a second and 16 ms ticks, a cloud spawns about every 104 ticks, and never more than
    // one a tick.
    SpawnCounter += dt * SpawnRate;
    if (SpawnCounter >= 1) {
        SpawnCloud();
        SpawnCounter -= 1;
    }
    MoveClouds(dt);
    UpdatePowerUps();
    return true;
}

void CloudRaceCore::ActivatePowerUp(TPowerUpType type)
{
    // 180 and 300 ticks; PowerUpStatus shows them at 60 ticks a second.
    if (type == TPowerUpType::puSlowMotion)
        SlowMotionTimer = 180;
    else if (type == TPowerUpType::puDoublePoints)
        DoublePointsTimer = 300;
}

void CloudRaceCore::Key(QChar c)
{
    if (GameLost)
        return;
    const int n = int(Clouds.size());
    const bool focusedValid = FocusIndex >= 0 && FocusIndex < n;
    auto next = [](const TRaceCloud &cl) {
        // TypingIndex is 1-based; past the end of the word a null character is returned, which
        // matches no key.
        return cl.TypingIndex <= cl.Word.size() ? Upper(cl.Word.at(cl.TypingIndex - 1)) : QChar();
    };
    // A blank that is the focused word's next character is typed, not a focus move.
    const bool blank = c == u' ' && focusedValid && next(*Clouds[size_t(FocusIndex)]) == u' ';
    if ((c == u' ' && !blank) || c == u'\r') {
        if (n > 0)
            FocusIndex = (std::max(FocusIndex, -1) + 1) % n;
        return;
    }
    if (c == u'\b') {
        // Backspace moves the focus back; from 0 or from no focus it wraps to the last cloud.
        if (n > 0 && --FocusIndex < 0)
            FocusIndex = n - 1;
        return;
    }
    const QChar key = Upper(c);
    int selected = -1;
    // The focused cloud wins; otherwise the first matching cloud in list order takes the key and
    // the focus.
    if (focusedValid && next(*Clouds[size_t(FocusIndex)]) == key)
        selected = FocusIndex;
    for (int i = 0; i < n && selected < 0; ++i)
        if (next(*Clouds[size_t(i)]) == key)
            selected = i;
    // A key that matches no cloud is ignored, with no penalty.
    if (selected < 0)
        return;
    FocusIndex = selected;
    TRaceCloud &cl = *Clouds[size_t(selected)];
    ++cl.TypingIndex;
    if (cl.TypingIndex <= cl.Word.size())
        return;
    // Points double while the double-points timer runs.
    Points += DoublePointsTimer > 0 ? 2 * cl.PointValue : cl.PointValue;
    ++WordsCompleted;
    ++SuccessfulWords;
    ReleaseLetter(cl.Word);
    if (WordDone)
        WordDone(cl.Word);
    if (TPowerUp *p = cl.AttachedPowerUp) {
        ActivatePowerUp(p->PowerType);
        p->OwnerCloud = nullptr;
        cl.AttachedPowerUp = nullptr;
        // The power-up is unlinked before the erase destroys it, so no dangling pointer is left.
        PowerUps.erase(std::find_if(PowerUps.begin(), PowerUps.end(), [p](const auto &q) { return q.get() == p; }));
    }
    RemoveCloud(size_t(selected));
    // The completed cloud's focus was moved by RemoveCloud, so it is cleared outright.
    FocusIndex = -1;
}

int CloudRaceCore::SecondsLeft() const
{
    // 3600 gives 61, clamped to 60; 59 gives 1; -100 gives 0.
    return std::clamp(RaceTimer / 60 + 1, 0, 60);
}

int CloudRaceCore::CurrentWpm() const
{
    // After the end RaceTimer is -100: the race still lasted 60 s.
    const double e = std::min(60.0, (3600 - RaceTimer) / 60.0);
    if (e <= 0)
        return 0;
    // Words are weighted by 6/5 per minute: 10 words in 30 s give 12 / 0.5 = 24.
    return int(RoundHalfEven(WordsCompleted * 6.0 / 5.0 / (e / 60.0)));
}

double CloudRaceCore::SuccessRate() const
{
    // The percentage of spawned words that were completed; 0 before any spawn.
    return TotalWordsSpawned == 0 ? 0 : double(WordsCompleted) / TotalWordsSpawned * 100;
}

QString CloudRaceCore::PowerUpStatus() const
{
    QString s;
    if (SlowMotionTimer > 0)
        s += QCoreApplication::translate("CloudRaceCore", "SLOW (%1s) ").arg(SlowMotionTimer / 60 + 1);
    if (DoublePointsTimer > 0)
        s += QCoreApplication::translate("CloudRaceCore", "2X-PTS (%1s) ").arg(DoublePointsTimer / 60 + 1);
    return s.trimmed();
}

QStringList CloudRaceCore::GameOverLines() const
{
    const double s = SuccessRate();
    const QString verdict = s >= 80   ? QCoreApplication::translate("CloudRaceCore", "Excellent performance!")
                            : s >= 60 ? QCoreApplication::translate("CloudRaceCore", "Good job!")
                                      : QCoreApplication::translate("CloudRaceCore", "Keep practicing!");
    return {QCoreApplication::translate("CloudRaceCore", "GAME OVER. Press Enter."),
            QCoreApplication::translate("CloudRaceCore", "Success Rate: %1%").arg(QString::asprintf("%.1f", s)) +
                u'\n' + verdict};
}

std::vector<int> CloudRaceCore::PaintOrder() const
{
    std::vector<int> order;
    for (int i = 0; i < int(Clouds.size()); ++i)
        order.push_back(i);
    if (FocusIndex >= 0 && FocusIndex < int(Clouds.size()))
        order.push_back(FocusIndex);
    return order;
}

}  // namespace kv
