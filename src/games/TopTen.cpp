/*
 * Keeps one game's top-ten table in memory and moves it to and from its .kvtopten file under a
 * file lock. Reads take a shared lock and writes the exclusive one; LockHandler retries a refused
 * lock and may ask the player whether to go on. LoadTop10List and ReadLocked fill the table
 * through Decode, and SaveTop10List and WriteLocked store it through Encode. ConfirmScore keeps
 * the exclusive lock through reading, adding and writing. m_state records whether the table stands
 * for the file, and SaveTop10List refuses to write when it does not.
 */
#include "TopTen.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Dialogs.h"
#include "PathResolver.h"
#include "Services.h"
#include "StrUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// With kLockWaitMs, one round of tries spans 14 waits of 200 ms, about 2.8 s, before the player is
// asked.
constexpr int kLockTries = 15;  // the first open and 14 retries
constexpr int kLockWaitMs = 200;

// Without an application object there is no event loop, so the thread sleeps. Otherwise a local
// loop keeps timers and painting running while keystrokes wait in the queue.
void WaitKeepingInputBack(int ms)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Reads four bytes at at without a bounds check; Decode checks each field's end against the byte
// count before calling it.
qint32 ReadInt(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

void AppendInt(QByteArray &b, qint32 v)
{
    char raw[4];
    qToLittleEndian<qint32>(v, raw);
    b.append(raw, 4);
}

}  // namespace

TtopTen::TtopTen(const QString &dataFolder) : m_dataFolder(dataFolder)
{
    ResetDefaults();
}

void TtopTen::ResetDefaults()
{
    MaxRecords = 10;
    const QString product = T(1);
    const double now = Clock().Now();
    for (int i = 1; i <= kMaxEntries; ++i) {
        TtopTable &e = TopTableList[i - 1];
        e.Name = product;
        // The first ten fall by 70 from 930 to 300, and the rest fall by 2 from 278, so every
        // default sits below the ten above it.
        e.Score = i <= 10 ? 1000 - 70 * i : 300 - 2 * i;
        e.Date = now;
    }
}

QString TtopTen::CutName(const QString &name)
{
    if (name.size() <= kNameUnits)
        return name;
    // When the last kept unit is the first half of a surrogate pair it is dropped too, so a
    // 129-unit name whose unit 128 starts a pair keeps 127 units.
    const int keep = name.at(kNameUnits - 1).isHighSurrogate() ? kNameUnits - 1 : kNameUnits;
    return name.left(keep);
}

QString TtopTen::FilePathOf(const QString &fileName) const
{
    return PathResolver::Resolve(QDir::cleanPath(m_dataFolder), fileName + QStringLiteral(".kvtopten"));
}

QByteArray TtopTen::Encode(int count) const
{
    QByteArray out;
    out.reserve(count * kEntryBytes);
    for (int i = 0; i < count; ++i) {
        const TtopTable &e = TopTableList[i];
        AppendInt(out, kNameUnits);
        const QString name = CutName(e.Name);
        for (int u = 0; u < kNameUnits; ++u) {
            const char16_t unit = u < name.size() ? name.at(u).unicode() : 0;
            // Low byte first, so each unit is stored UTF-16LE; names shorter than 128 units are
            // padded with zero units.
            out.append(char(unit & 0xFF)).append(char(unit >> 8));
        }
        AppendInt(out, e.Score);
        // The fractional part of the day count, the time of day, is dropped, so entries read back
        // carry whole days.
        AppendInt(out, qint32(std::trunc(e.Date)));
    }
    return out;
}

void TtopTen::Decode(const QByteArray &bytes)
{
    ResetDefaults();
    // Before the loop below, the first ten places read "Nobody" with 1 point and keep today's
    // date, so places the file does not fill still show a row.
    for (int i = 0; i < 10; ++i)
        TopTableList[i] = TtopTable{QStringLiteral("Nobody"), 1, TopTableList[i].Date};
    // Only complete 268-byte entries count toward MaxRecords; a trailing part entry is still read
    // below.
    const qsizetype whole = bytes.size() / kEntryBytes;
    // Fewer than ten would show rows no score could reach; more than the table holds are left.
    MaxRecords = int(std::clamp<qsizetype>(whole, 10, kMaxEntries));
    for (int i = 0; i < MaxRecords; ++i) {
        const qsizetype at = qsizetype(i) * kEntryBytes;
        // For example, with 550 bytes (two entries and 14 bytes more) MaxRecords is 10; the third
        // entry starts at 536, so the loop enters it, but no field fits and it stays "Nobody".
        if (at >= bytes.size())
            break;
        TtopTable &e = TopTableList[i];
        // A short last entry keeps the fields it holds whole.
        if (at + 260 <= bytes.size()) {
            // A stored length beyond 128 is clamped, so the name can never read past its 256-byte
            // field.
            const int length = std::clamp<qint32>(ReadInt(bytes, at), 0, kNameUnits);
            QString name;
            for (int u = 0; u < length; ++u) {
                const char16_t unit = qFromLittleEndian<quint16>(bytes.constData() + at + 4 + 2 * u);
                if (unit == 0)
                    break;
                name.append(QChar(unit));
            }
            e.Name = name;
        }
        if (at + 264 <= bytes.size())
            e.Score = ReadInt(bytes, at + 260);
        if (at + 268 <= bytes.size())
            e.Date = ReadInt(bytes, at + 264);
    }
}

int TtopTen::LockHandler(ShareLock &lock, const QString &fileName, int flag)
{
    // A read lock lets other readers in. The exclusive lock shares nothing, so a second writer has
    // to wait.
    const Access access = flag == kExclusiveFlag ? Access::ReadWrite : Access::Read;
    const Share share = flag == kExclusiveFlag ? Share::None : Share::Read;
    for (;;) {
        for (int attempt = 0; attempt < kLockTries; ++attempt) {
            if (attempt > 0)
                Wait ? Wait(kLockWaitMs) : WaitKeepingInputBack(kLockWaitMs);
            if (lock.Acquire(fileName, access, share))
                return 1;
        }
        bool again = false;
        // With no QuestionsAllowed set, the question is asked; when it answers false, no question
        // is asked and the open fails at once.
        if (!QuestionsAllowed || QuestionsAllowed()) {
            again = AskRetry ? AskRetry()
                             : Dialogs().Question(T(1), T(259) + T(260), DlgButtons::YesNo, DlgIcon::Question) == DlgYes;
        }
        if (!again)
            break;
    }
    // Exclusive opens log -801 and read opens -802, the same codes the read failures use.
    LogError(flag == kExclusiveFlag ? -801 : -802, fileName + QStringLiteral(" Topten open failed."));
    return -2;
}

int TtopTen::ReadLocked()
{
    QFile file(Name);
    if (!file.exists())
        return -1;
    if (!file.open(QIODevice::ReadOnly))
        return -7;
    // Past the table nothing is read.
    const QByteArray bytes = file.read(qint64(kMaxEntries) * kEntryBytes);
    if (file.error() != QFileDevice::NoError)
        return -7;
    Decode(bytes);
    return 1;
}

int TtopTen::WriteLocked()
{
    QString why;
    if (!AtomicWriter::WriteFile(Name, Encode(MaxRecords), &why)) {
        ReportError(-801, Name + QStringLiteral(" Topten write failed: ") + why);
        return -5;
    }
    return 1;
}

int TtopTen::LoadTop10List(const QString &fileName)
{
    // The defaults are set before the lock is tried, so the table holds them on every failure path
    // as well.
    ResetDefaults();
    Name = FilePathOf(fileName);
    ShareLock lock;
    int status = LockHandler(lock, Name, kReadFlag);
    if (status == 1)
        status = ReadLocked();
    if (status == -7)
        LogError(-802, Name + QStringLiteral(" Topten read failed."));
    if (status != 1) {
        // The defaults show; they stand for the file only when there is none.
        ResetDefaults();
        // Missing still counts as loaded (LoadedFromFile), so SaveTop10List may create the file
        // from the defaults; Failed blocks it.
        m_state = status == -1 ? State::Missing : State::Failed;
        return status;
    }
    m_state = State::Read;
    return 1;
}

int TtopTen::SaveTop10List(int itemsToSave)
{
    // A count above 100 is cut to 100; zero or less keeps the current MaxRecords.
    if (itemsToSave > 0)
        MaxRecords = std::min(itemsToSave, int(kMaxEntries));
    if (!LoadedFromFile())
        return -3;
    ShareLock lock;
    const int status = LockHandler(lock, Name, kExclusiveFlag);
    if (status != 1)
        return status;
    const int written = WriteLocked();
    if (written == 1)
        m_state = State::Read;
    return written;
}

TtopTen::Confirmed TtopTen::ConfirmScore(const QString &fileName, qint32 score, const QString &playerName)
{
    Confirmed done;
    Name = FilePathOf(fileName);
    ShareLock lock;
    done.status = LockHandler(lock, Name, kExclusiveFlag);
    if (done.status == 1) {
        done.status = ReadLocked();
        // A missing file is not a failure here: the defaults stand in and the first confirmed
        // score creates the file.
        if (done.status == -1) {
            ResetDefaults();
            done.status = 1;
        }
    }
    if (done.status == -7)
        LogError(-801, Name + QStringLiteral(" Topten read failed."));
    if (done.status != 1) {
        m_state = State::Failed;
        return done;
    }
    m_state = State::Read;
    done.place = addToTop10List(score, playerName);
    // Only a place on the shown ten writes the file, even when MaxRecords is larger and the entry
    // lands further down.
    if (done.place >= 1 && done.place <= 10)
        done.written = WriteLocked() == 1;
    return done;
}

int TtopTen::addToTop10List(qint32 score, const QString &name)
{
    // A score equal to the last entry still enters, and it takes that entry's place.
    if (score < TopTableList[MaxRecords - 1].Score)
        return 0;
    const QString cut = CutName(name);
    // The new entry overwrites the last place; the nested swaps then move every higher score up
    // past lower ones. place follows the entry each time a swap moves a matching score and name
    // up.
    TopTableList[MaxRecords - 1] = TtopTable{cut, score, Clock().Now()};
    int place = MaxRecords;
    for (int i = MaxRecords; i >= 1; --i) {
        for (int j = i - 1; j >= 1; --j) {
            // Example with the defaults: 500 replaces 300 at place 10. At i=10 it swaps with 370
            // (place 9), and at i=9 with 440 (place 8); at i=8 it meets 510 and stops, so the
            // answer is 8. The strict > leaves a new score below equal ones.
            if (TopTableList[i - 1].Score > TopTableList[j - 1].Score) {
                std::swap(TopTableList[i - 1], TopTableList[j - 1]);
                if (TopTableList[j - 1].Score == score && TopTableList[j - 1].Name == cut)
                    place = j;
            }
        }
    }
    return place;
}

int TtopTen::GetTop10Status(qint32 score) const
{
    if (score < TopTableList[MaxRecords - 1].Score)
        return 0;
    // Answers the first place holding a lower score, so with the defaults 500 answers 8; when no
    // place holds a lower score the answer is 0.
    for (int i = 1; i <= MaxRecords; ++i)
        if (TopTableList[i - 1].Score < score)
            return i;
    return 0;
}

QStringList TtopTen::GetTop10List(int itemsToReturn)
{
    // A count above MaxRecords returns default entries past the table's end, up to 100.
    const int n = itemsToReturn <= 0 ? MaxRecords : std::min(itemsToReturn, int(kMaxEntries));
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        TtopTable &e = TopTableList[i];
        // Replacing the name in the table keeps each line at exactly three ';' fields for whoever
        // splits it.
        if (e.Name.contains(u';'))
            e.Name = QStringLiteral("the Winner");
        lines << e.Name + u';' + QString::number(e.Score) + u';'
                     + QLocale().toString(DayCountToDateTime(e.Date).date(), QLocale::ShortFormat);
    }
    return lines;
}

void TtopTen::SetName(int index, const QString &name)
{
    // The index is 1-based, and any index outside 1..100 is ignored.
    if (index >= 1 && index <= kMaxEntries)
        TopTableList[index - 1].Name = CutName(name);
}

}  // namespace kv
