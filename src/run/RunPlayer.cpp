/*
 * A script of typed steps drives a running book as if a person were using it, for tests: the
 * parser turns the text into PlayerStep records, and a zero-interval timer calls Turn whenever the
 * event loop is idle, so steps go on inside the book's modal loops. Each turn finds the active
 * view, records the views and top-ten lists it passes, moves the fake clock by the current gap and
 * plays at most one step or one key of a step. Keys go through the book's key target as press and
 * release events. The auto step reads from the drill or its canvases what is due, or plays a game
 * against the clock, with seeded chances for typos and misses. Problems are collected in failures
 * rather than stopping the run.
 */
#include "RunPlayer.h"

#include "BookLayout.h"
#include "Bubble.h"

#include "Clock.h"
#include "Event.h"
#include "ExrCanv.h"
#include "Formview.h"
#include "KeyEvent.h"
#include "StrUtils.h"
#include "TopTenView.h"
#include "TxtEvent.h"
#include "UBookForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kv {

namespace {

// One entry of the table that maps a script key name to a Qt key code and the text sent with it;
// keys that produce no character carry an empty text.
struct NamedKey {
    const char *name;
    int key;
    const char *text;
};

constexpr NamedKey kKeys[] = {
    {"enter", Qt::Key_Return, "\r"},  {"return", Qt::Key_Return, "\r"}, {"escape", Qt::Key_Escape, "\x1b"},
    {"esc", Qt::Key_Escape, "\x1b"},  {"space", Qt::Key_Space, " "},    {"backspace", Qt::Key_Backspace, "\b"},
    {"tab", Qt::Key_Tab, "\t"},       {"up", Qt::Key_Up, ""},          {"down", Qt::Key_Down, ""},
    {"left", Qt::Key_Left, ""},       {"right", Qt::Key_Right, ""},    {"home", Qt::Key_Home, ""},
    {"end", Qt::Key_End, ""},         {"pageup", Qt::Key_PageUp, ""},  {"pagedown", Qt::Key_PageDown, ""},
};

constexpr std::pair<const char *, int> kDeadKeys[] = {
    {"acute", Qt::Key_Dead_Acute},         {"grave", Qt::Key_Dead_Grave},
    {"circumflex", Qt::Key_Dead_Circumflex}, {"diaeresis", Qt::Key_Dead_Diaeresis},
    {"tilde", Qt::Key_Dead_Tilde},         {"cedilla", Qt::Key_Dead_Cedilla},
};

// Names are matched without regard to case. Besides the table, f1 to f12 are accepted: "F5" gives
// Key_F1 + 4, while "f", "f0" and "f13" give nothing.
std::optional<std::pair<int, QString>> KeyByName(const QString &name)
{
    const QString n = name.toLower();
    for (const NamedKey &k : kKeys)
        if (n == QLatin1String(k.name))
            return std::make_pair(k.key, QString::fromLatin1(k.text));
    if (n.size() >= 2 && n.size() <= 3 && n.front() == u'f') {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 12)
            return std::make_pair(int(Qt::Key_F1) + f - 1, QString());
    }
    return std::nullopt;
}

// The next key a drill waits for, asked from the drill itself; none when the drill does not say.
std::optional<QString> DrillDue(TEvent *drill)
{
    if (auto *text = qobject_cast<TCustomTextEvent *>(drill)) {
        const QString due = text->DueText();
        const int typed = text->TypingCanvas && text->TypingCanvas->CurWord ? int(text->TypingCanvas->CurWord->Text.size()) : 0;
        // The due character is the one at the typed length, capped at the last character: with
        // "cat" and 2 typed the answer is "t", and with 5 typed it is still "t". An empty due text
        // gives an empty string, not nullopt, so the caller's fallback is not used.
        return due.isEmpty() ? QString() : due.mid(std::min(typed, int(due.size()) - 1), 1);
    }
    if (auto *keys = dynamic_cast<TKeyboardEventT<TCustomTypingEvent> *>(drill))
        return keys->VCurrentChar.isNull() ? QString() : QString(keys->VCurrentChar);
    if (auto *keys = dynamic_cast<TKeyboardEventT<TCustomTypingEvent2> *>(drill))
        return keys->VCurrentChar.isNull() ? QString() : QString(keys->VCurrentChar);
    return std::nullopt;
}

int KeyOfChar(QChar c)
{
    // Both line-end characters become Return.
    if (c == u'\r' || c == u'\n')
        return Qt::Key_Return;
    const QChar u = c.toUpper();
    // Characters whose upper case lies below 0x100 use that code point as the Qt key, since Qt's
    // key codes match Latin-1 there: 'a' gives 0x41 (Key_A). Every other character is Key_unknown.
    return u.unicode() < 0x100 ? int(u.unicode()) : int(Qt::Key_unknown);
}

}  // namespace

// The parse succeeds or fails as a whole: the first bad line sets *error (when given) to a 1-based
// line message and returns nullopt. Blank lines and lines starting with '#' are skipped, and the
// first word is matched without regard to case.
std::optional<std::vector<PlayerStep>> ParsePlayerScript(const QString &script, QString *error)
{
    std::vector<PlayerStep> steps;
    const QStringList lines = script.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype sp = trimmed.indexOf(u' ');
        const QString word = (sp < 0 ? trimmed : trimmed.left(sp)).toLower();
        // The text of type and commit is taken as written after the one blank.
        qsizetype start = 0;
        // The argument is cut from the raw line, not the trimmed one, so inner and trailing spaces
        // survive: for "  type  ab " the text is " ab ".
        while (start < line.size() && line[start].isSpace())
            ++start;
        const qsizetype blank = line.indexOf(u' ', start);
        const QString rest = sp < 0 || blank < 0 ? QString() : line.mid(blank + 1);
        const QString arg = rest.trimmed();
        PlayerStep s;
        s.line = i + 1;
        bool ok = true;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return std::nullopt;
        };
        if (word == u"gap" || word == u"wait") {
            s.kind = word == u"gap" ? PlayerStep::Gap : PlayerStep::Wait;
            ok = TryStrToInt(arg, s.ms) && s.ms >= 0;
        } else if (word == u"type" || word == u"commit") {
            s.kind = word == u"type" ? PlayerStep::Type : PlayerStep::Commit;
            s.text = rest;
            // The two characters backslash and n become a real newline, which Type later sends as
            // Return.
            s.text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            ok = !s.text.isEmpty();
        } else if (word == u"key") {
            s.kind = PlayerStep::Key;
            s.text = arg;
            ok = KeyByName(arg).has_value();
        } else if (word == u"dead") {
            s.kind = PlayerStep::Dead;
            s.text = arg.toLower();
            // The name must be one of the dead keys in kDeadKeys.
            ok = std::any_of(std::begin(kDeadKeys), std::end(kDeadKeys),
                             [&](const auto &d) { return s.text == QLatin1String(d.first); });
        } else if (word == u"select") {
            s.kind = PlayerStep::Select;
            s.text = arg.section(u' ', 0, 0);
            // The first word names the list widget; the rest of the line, with its spaces, is the
            // row to pick.
            s.item = arg.section(u' ', 1).trimmed();
            ok = !s.text.isEmpty() && !s.item.isEmpty();
        } else if (word == u"click" || word == u"expect") {
            s.kind = word == u"click" ? PlayerStep::Click : PlayerStep::Expect;
            s.text = arg;
            ok = !arg.isEmpty();
        } else if (word == u"shot") {
            s.kind = PlayerStep::Shot;
            s.text = arg;
            ok = !arg.isEmpty();
        } else if (word == u"layout") {
            s.kind = PlayerStep::Layout;
        } else if (word == u"close") {
            s.kind = PlayerStep::Close;
        } else if (word == u"auto") {
            s.kind = PlayerStep::Auto;
            // Options may come in any order. An unknown option or an out-of-range value stops the
            // loop with ok false, which fails the line.
            for (const QString &opt : arg.split(u' ', Qt::SkipEmptyParts)) {
                if (opt.startsWith(QLatin1String("typo="))) {
                    s.typo = opt.mid(5).toDouble(&ok);
                    ok = ok && s.typo >= 0 && s.typo <= 1;
                } else if (opt.startsWith(QLatin1String("miss="))) {
                    s.miss = opt.mid(5).toDouble(&ok);
                    ok = ok && s.miss >= 0 && s.miss <= 1;
                } else if (opt.startsWith(QLatin1String("react="))) {
                    s.react = opt.mid(6).toInt(&ok);
                    ok = ok && s.react >= 0;
                } else if (opt.startsWith(QLatin1String("wpm="))) {
                    s.wpm = opt.mid(4).toInt(&ok);
                    ok = ok && s.wpm >= 1;
                } else if (opt.startsWith(QLatin1String("seed="))) {
                    s.seed = opt.mid(5).toUInt(&ok);
                } else if (opt == u"end") {
                    s.toEnd = true;
                } else {
                    ok = false;
                }
                if (!ok)
                    break;
            }
        } else {
            return fail(QStringLiteral("unknown step \"%1\"").arg(word));
        }
        if (!ok)
            return fail(QStringLiteral("bad argument \"%1\"").arg(arg));
        // Steps keep their script line number, which later failure messages quote.
        steps.push_back(s);
    }
    return steps;
}

QString ViewName(const TFormView *view)
{
    if (!view)
        return {};
    // The namespace is stripped from the class name; the two generic view classes are named by
    // their Name field, since their class name does not tell views apart.
    QString cls = QString::fromLatin1(view->metaObject()->className());
    if (const qsizetype p = cls.lastIndexOf(QLatin1String("::")); p >= 0)
        cls = cls.mid(p + 2);
    return cls == u"TFormView" || cls == u"TCustomBookView" ? view->Name : cls;
}

RunPlayer::RunPlayer(TBookFormEx *book, FakeClock *clock, std::vector<PlayerStep> steps)
    : m_book(book), m_clock(clock), m_steps(std::move(steps))
{
    // With a zero interval, Turn runs each time the event loop is free, including inside modal
    // loops, so one script step or key is played per pass.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &RunPlayer::Turn);
}

RunPlayer::~RunPlayer() = default;

void RunPlayer::Start()
{
    m_timer.start();
}

void RunPlayer::Stop()
{
    m_timer.stop();
}

void RunPlayer::Turn()
{
    // Steps are played only while a modal view is running, and only on a view that is active and
    // not already closing.
    if (!m_book || m_book->ModalDepth() == 0)
        return;
    TFormView *view = TFormView::CurrentView();
    if (!view || !view->Active || view->CloseResult() != 0)
        return;
    if (view != m_lastView) {
        m_lastView = view;
        viewsSeen << ViewName(view);
        // The top-ten list is snapshotted now, and again every time it changes, so topTen holds
        // its last state with at most ten rows of "name;score".
        if (auto *list = qobject_cast<TTopTenView *>(view)) {
            auto note = [this, list] {
                TopTenSeen seen{list->TopTen.Name, list->Place, list->Written, {}};
                for (int i = 0; i < list->TopTen.MaxRecords && i < 10; ++i) {
                    const TtopTable &e = list->TopTen.TopTableList[size_t(i)];
                    seen.rows << e.Name + u';' + QString::number(e.Score);
                }
                topTen = seen;
            };
            note();
            connect(list, &TTopTenView::ListChanged, this, note);
        }
    }
    if (Finished()) {
        // After the script is done, a view that stays open for idleTurnsBeforeClose turns is
        // reported and the book is closed, so a test cannot hang.
        if (++m_idle >= idleTurnsBeforeClose) {
            failures << QStringLiteral("the script ended while %1 ran").arg(ViewName(view));
            m_idle = 0;
            m_book->close();
        }
        return;
    }
    // After a layout step, the layout is checked again on every turn, on every view that follows.
    if (m_layoutLine)
        CheckLayout(view);
    PlayerStep &step = m_steps[m_next];
    // A game played by the auto step moves the clock itself, a tick at a time.
    const bool playsGame = step.kind == PlayerStep::Auto && qobject_cast<TCustomGameEvent *>(view);
    // Each step except Gap first advances the fake clock by the current gap; a game under the auto
    // step is left alone here because GameAutoKey moves the clock itself.
    if (step.kind != PlayerStep::Gap && m_clock && !playsGame) {
        m_clock->Advance(gapMs);
        // The clock may have ended the view; the step belongs to the next one.
        if (TFormView::CurrentView() != view || view->CloseResult() != 0 || !view->Active)
            return;
    }
    // The step pointer moves only when a step reports it is done; Type and Auto return false to be
    // called again on the next turn.
    if (PlayStep(step, view)) {
        ++m_next;
        m_charInStep = 0;
    }
}

bool RunPlayer::PlayStep(PlayerStep &s, TFormView *view)
{
    switch (s.kind) {
    case PlayerStep::Gap:
        // Gap only sets the delay used before later steps and takes no time itself.
        gapMs = s.ms;
        return true;
    case PlayerStep::Wait:
        if (m_clock)
            m_clock->Advance(s.ms);
        return true;
    case PlayerStep::Type: {
        // One character per turn, so the view can react between keys; the step is done after its
        // last character.
        const QChar c = s.text[m_charInStep++];
        SendKey(KeyOfChar(c), c == u'\n' ? QStringLiteral("\r") : QString(c));
        return m_charInStep >= s.text.size();
    }
    case PlayerStep::Key: {
        const auto k = KeyByName(s.text);
        // The name was checked when the script was parsed, so the lookup cannot come back empty
        // here.
        SendKey(k->first, k->second);
        return true;
    }
    case PlayerStep::Commit:
        SendCommit(s.text);
        return true;
    // Dead keys are sent with no text, as the accent keys of a keyboard would be.
    case PlayerStep::Dead:
        for (const auto &d : kDeadKeys)
            if (s.text == QLatin1String(d.first))
                SendKey(d.second, QString());
        return true;
    case PlayerStep::Click: {
        QWidget *target = nullptr;
        // The first visible and enabled widget with that object name is used. Buttons get click();
        // any other widget gets a left press and release at its centre.
        for (QWidget *w : m_book->findChildren<QWidget *>(s.text))
            if (w->isVisibleTo(m_book) && w->isEnabled()) {
                target = w;
                break;
            }
        // A missing target is recorded as a failure, but the step still counts as played, so the
        // script goes on.
        if (!target) {
            failures << QStringLiteral("line %1: nothing named %2 to click in %3").arg(s.line).arg(s.text, ViewName(view));
        } else if (auto *b = qobject_cast<QAbstractButton *>(target)) {
            b->click();
        } else {
            const QPointF at(target->width() / 2.0, target->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
        }
        return true;
    }
    case PlayerStep::Select: {
        bool done = false;
        for (QWidget *w : m_book->findChildren<QWidget *>(s.text)) {
            if (!w->isVisibleTo(m_book) || !w->isEnabled())
                continue;
            if (auto *list = qobject_cast<QListWidget *>(w)) {
                const QList<QListWidgetItem *> found = list->findItems(s.item, Qt::MatchExactly);
                if (!found.isEmpty()) {
                    list->setCurrentItem(found.front());
                    done = true;
                }
            } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                // A combo box takes a matching entry first; only an editable one takes text it
                // does not list.
                if (const int i = combo->findText(s.item); i >= 0) {
                    combo->setCurrentIndex(i);
                    done = true;
                } else if (combo->isEditable()) {
                    combo->setEditText(s.item);
                    done = true;
                }
            }
            if (done)
                break;
        }
        if (!done)
            failures << QStringLiteral("line %1: no row %2 in a list named %3 in %4")
                            .arg(s.line)
                            .arg(s.item, s.text, ViewName(view));
        return true;
    }
    case PlayerStep::Close:
        m_book->close();
        return true;
    case PlayerStep::Auto:
        return !AutoKey(s, view);
    case PlayerStep::Shot:
        // The whole book window is grabbed, and a file that cannot be written is recorded as a
        // failure.
        if (!m_book->grab().save(s.text, "PNG"))
            failures << QStringLiteral("line %1: cannot write %2").arg(s.line).arg(s.text);
        return true;
    case PlayerStep::Layout:
        m_layoutLine = s.line;
        CheckLayout(view);
        return true;
    case PlayerStep::Expect: {
        const QString name = ViewName(view);
        // A drill is also known by its keyword ("KEYINTRO"), which says more than its class.
        const auto *drill = qobject_cast<const TEvent *>(view);
        // The expectation passes when it matches the view's class-derived name, its Name field or,
        // for drills, the event keyword.
        if (name != s.text && view->Name != s.text && !(drill && drill->eventtype == s.text))
            failures << QStringLiteral("line %1: expected %2, %3 runs").arg(s.line).arg(s.text, name);
        return true;
    }
    }
    return true;
}

void RunPlayer::CheckLayout(TFormView *view)
{
    // A game's field is one picture over both pages; its other rules still hold.
    const bool spread = qobject_cast<TCustomGameEvent *>(view) != nullptr;
    for (const QString &fault : BookLayoutFaults(*m_book)) {
        if (spread && fault.endsWith(QLatin1String(": crosses the fold")))
            continue;
        const QString line = QStringLiteral("line %1: %2: %3").arg(m_layoutLine).arg(ViewName(view), fault);
        // Duplicates are skipped because the check repeats on every turn once a layout step has
        // run.
        if (!failures.contains(line))
            failures << line;
    }
}

bool RunPlayer::AutoKey(PlayerStep &s, TFormView *view)
{
    // The first call of an auto step seeds the generator from the step's seed and ties the step to
    // the current view.
    if (!m_autoRunning) {
        m_autoRunning = true;
        m_autoView = view;
        m_autoState = s.seed;
        m_autoTurns = 0;
    }
    // The step belongs to the view it started in; a later view (even at the same address,
    // when the guard has cleared) is the next step's.
    if (!m_autoView || view != m_autoView) {
        m_autoRunning = false;
        m_autoView = nullptr;
        return false;
    }
    // After 200000 turns on one view the step gives up with a failure, so a drill that never ends
    // cannot stall the script.
    if (++m_autoTurns > 200000) {
        failures << QStringLiteral("line %1: %2 never ended").arg(s.line).arg(ViewName(view));
        m_autoRunning = false;
        m_autoView = nullptr;
        return false;
    }
    if (auto *game = qobject_cast<TCustomGameEvent *>(view)) {
        if (GameAutoKey(s, game))
            return true;
        m_autoRunning = false;
        m_autoView = nullptr;
        return false;
    }
    auto *drill = qobject_cast<TEvent *>(view);
    // With "end", the step stops as soon as the drill reaches its end state, leaving the end page
    // for the next step; without it, the Return below also passes the end page.
    if (s.toEnd && drill && drill->vEventMode == TEventMode::emEnd) {
        m_autoRunning = false;
        m_autoView = nullptr;
        return false;
    }
    QString due;
    // The drill is asked first; DueText, which reads the canvases, is used only for drills that
    // give no answer.
    if (drill && drill->vEventMode != TEventMode::emEnd)
        due = DrillDue(drill).value_or(DueText());
    if (due.isEmpty()) {
        // Nothing to type: the page or the drill's end waits for Next.
        SendKey(Qt::Key_Return, QStringLiteral("\r"));
        return true;
    }
    QChar c = due.front();
    // One step of a 64-bit linear congruential generator, wrapping modulo 2^64. Shifting right by
    // 11 keeps 53 bits, and dividing by 2^53 gives a chance in [0, 1), so a fixed seed replays the
    // same typos.
    m_autoState = m_autoState * 6364136223846793005ULL + 1442695040888963407ULL;
    const double chance = double(m_autoState >> 11) / 9007199254740992.0;
    // A typo replaces the letter with 'x', or with 'y' when 'x' was due; characters that are not
    // letters are always typed right.
    if (chance < s.typo && c.isLetter())
        c = c == u'x' ? u'y' : u'x';
    SendKey(KeyOfChar(c), c == u'\r' ? QStringLiteral("\r") : QString(c));
    return true;
}

double RunPlayer::Chance()
{
    // This is the same generator step as in AutoKey, so both draws use one shared sequence.
    m_autoState = m_autoState * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(m_autoState >> 11) / 9007199254740992.0;
}

bool RunPlayer::GameAutoKey(PlayerStep &s, TCustomGameEvent *game)
{
    // Games are played only against the fake clock; without it the step ends at once.
    if (!m_clock)
        return false;
    switch (game->vEventMode) {
    case TEventMode::emBegin:
        m_lastGameKey = -1;
        m_letGo.clear();
        SendKey(Qt::Key_Space, QStringLiteral(" "));
        return true;
    case TEventMode::emEnd:
        // The summary is kept before Return leaves the game, and returning false ends the auto
        // step.
        games.push_back(game->GameSummary());
        SendKey(Qt::Key_Return, QStringLiteral("\r"));
        return false;
    case TEventMode::emPaused:
    case TEventMode::emRunning:
        break;
    }
    const qint64 now = m_clock->TickMs();
    auto send = [this](QChar c) { SendKey(KeyOfChar(c), QString(c)); };
    if (auto *bubbles = qobject_cast<TBubbles *>(game)) {
        const BubblesCore &core = bubbles->Core;
        for (const Tbubble *b : core.DueBubbles()) {
            // Each bubble is keyed by its release time and its index in the list: released at 3000
            // ms at index 2, the key is 48002. The miss decision is drawn once per key and then
            // reused.
            const quint64 id = quint64(b->ReleasedMs) * 16 + quint64(b - core.bubbleList.data());
            auto it = m_letGo.find(id);
            if (it == m_letGo.end())
                it = m_letGo.insert(id, Chance() < s.miss);
            if (*it)
                continue;
            // The key waits react ms after the bubble's release, and the clock jumps at most 1000
            // ms per turn toward that moment.
            const qint64 wait = b->ReleasedMs + s.react - now;
            if (wait > 0) {
                m_clock->Advance(std::min<qint64>(wait, 1000));
                return true;
            }
            QChar c = b->Char;
            // A typo uses the first of these signs that the game does not use, so it cannot hit
            // another bubble; when all of them are in use, the right character is sent.
            if (Chance() < s.typo)
                for (QChar wrong : QStringLiteral("~#^`|"))
                    if (!core.charsInUse.contains(wrong)) {
                        c = wrong;
                        break;
                    }
            send(c);
            return true;
        }
        // With no bubble to type, time moves by the game's interval, at least 1 ms.
        m_clock->Advance(std::max(1, game->VInterval));
        return true;
    }
    const QString due = game->DueKeys();
    // One decision per word: the words done and landed so far name it.
    const TCustomGameEvent::Summary summary = game->GameSummary();
    // Words done times 64 plus words lost names the current word: 3 done and 1 lost gives 193.
    // Each such key gets one miss decision.
    const quint64 word = quint64(summary.words) * 64 + quint64(summary.lost);
    auto it = m_letGo.find(word);
    if (it == m_letGo.end())
        it = m_letGo.insert(word, Chance() < s.miss);
    // Milliseconds per key at five keys a word: at 60 wpm, 12000 / 60 = 200 ms.
    const qint64 perKey = std::max(1, 12000 / s.wpm);
    if (due.isEmpty() || *it) {
        m_clock->Advance(std::max(1, game->VInterval));
        return true;
    }
    // Too early for the next key: the clock is moved exactly to the point where the pace allows
    // it.
    if (m_lastGameKey >= 0 && now - m_lastGameKey < perKey) {
        m_clock->Advance(perKey - (now - m_lastGameKey));
        return true;
    }
    QChar c = due.front();
    if (Chance() < s.typo)
        c = c == u'x' ? u'y' : u'x';
    m_lastGameKey = now;
    send(c);
    return true;
}

QString RunPlayer::DueText() const
{
    if (!m_book)
        return {};
    TExerciseCanvas *text = nullptr;
    TTypingCanvas *typed = nullptr;
    // The first visible typing canvas holds what was typed; the first visible other canvas with an
    // active record holds the text.
    for (TExerciseCanvas *c : m_book->Book->findChildren<TExerciseCanvas *>()) {
        if (!c->isVisibleTo(m_book))
            continue;
        if (auto *t = qobject_cast<TTypingCanvas *>(c))
            typed = typed ? typed : t;
        else if (!text && c->ActiveRecord())
            text = c;
    }
    if (!text)
        return {};
    const QString a = text->ActiveString();
    // A text of one character or none is returned whole.
    if (a.size() <= 1)
        return a;
    // Word by word: what was typed of the word is on the typing canvas.
    const int done = typed && typed->CurWord ? int(typed->CurWord->Text.size()) : 0;
    // With "cat" and "ca" typed, "t" is due; once the word is complete, Return is due if the
    // record says Enter follows, otherwise a space.
    if (done < a.size())
        return a.mid(done, 1);
    return text->ActiveRecord()->EnterFollows ? QStringLiteral("\r") : QStringLiteral(" ");
}

void RunPlayer::SendKey(int qtKey, const QString &text)
{
    if (!m_book)
        return;
    QWidget *target = m_book->KeyTarget();
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // m_book is checked again before the release, because handling the press can run drill code
    // that ends the book; the key target is also looked up again, since it may have changed.
    if (!m_book)
        return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(m_book->KeyTarget(), &release);
}

void RunPlayer::SendCommit(const QString &text)
{
    if (!m_book)
        return;
    // The text arrives as a committed input-method string, as a composing keyboard would deliver
    // it, rather than as key presses.
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(m_book->KeyTarget(), &e);
}

}  // namespace kv
