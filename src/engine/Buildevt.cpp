/*
 * Runs the review drill. TBuilderEvent gathers the learner's difficult, studied and new keys from
 * the drill environment and shows the TBuilderView page to pick keys and a method, unless a
 * one-off key setting skips the page. The request goes to PlanReview. The plan's keyboard step and
 * then its text or game step run as sub-drills through the environment, and their results decide
 * the drill's own result. The page stores its choices in KeyChoice, ExerciseChoice and CustomKeys
 * so that Load restores them.
 */
#include "Buildevt.h"

#include "BookLayout.h"
#include "Contents.h"
#include "Builder.h"
#include "Dialogs.h"
#include "DrillEnv.h"
#include "DrillRegistry.h"
#include "KeyDataExt.h"
#include "KeyDataLevels.h"
#include "Keyboard.h"
#include "Services.h"
#include "UBookForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

void RegisterBuilderDrill(DrillRegistry &registry)
{
    // Each run of the registered name gets its own TBuilderEvent.
    registry.Register(QStringLiteral("BUILDER"), [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) {
        return std::make_unique<TBuilderEvent>(book, env, measure);
    });
}

namespace {

template <class W>
W *Placed(W *w, const char *name, const QRect &place)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(place);
    return w;
}

QLabel *Caption(QWidget *stage, const QString &text, const QRect &place)
{
    auto *l = new QLabel(text, stage);
    l->setGeometry(place);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Button ids are the TBuilderKeyChoice and TBuilderMethod values, so Request reads the choices
// straight from checkedId. The game radio carries kMethodClouds, and the combo's index picks among
// the three game methods.
TBuilderView::TBuilderView(TBookFormEx *book) : TCustomBookView(book), TBuilderStg(std::make_unique<QWidget>())
{
    Name = QStringLiteral("TBuilderStg");
    QWidget *s = TBuilderStg.get();
    const int x = page::Margin;
    Caption(s, tr("Keys to be reviewed"), QRect(x, 50, 360, 22));
    m_keys = new QButtonGroup(s);
    DifficultKeyOpt = Placed(new QRadioButton(tr("&Difficult keys"), s), "DifficultKeyOpt", QRect(x, 76, 200, 22));
    CurrentKeys = Placed(new QRadioButton(tr("St&udied keys"), s), "CurrentKeys", QRect(x, 100, 200, 22));
    ChooseKeys = Placed(new QRadioButton(tr("&Choose keys"), s), "ChooseKeys", QRect(x, 124, 140, 22));
    YourKeys = Placed(new QLineEdit(s), "YourKeys", QRect(x + 150, 124, 100, 22));
    // At most six chosen keys can be entered.
    YourKeys->setMaxLength(6);
    m_keys->addButton(DifficultKeyOpt, kChoiceDifficult);
    m_keys->addButton(CurrentKeys, kChoiceStudied);
    m_keys->addButton(ChooseKeys, kChoiceChosen);
    Caption(s, tr("Method of review"), QRect(x, 160, 360, 22));
    m_methods = new QButtonGroup(s);
    KeyboardRev = Placed(new QRadioButton(tr("&Keyboard exercise"), s), "KeyboardRev", QRect(x, 186, 200, 22));
    TextRev = Placed(new QRadioButton(tr("Text e&xercise"), s), "TextRev", QRect(x, 210, 200, 22));
    GameMethod = Placed(new QRadioButton(tr("Ga&me"), s), "GameMethod", QRect(x, 234, 140, 22));
    GameCombo = Placed(new QComboBox(s), "GameCombo", QRect(x + 150, 234, 160, 24));
    GameCombo->addItems({T(1402), T(1403), tr("Cloud Race")});
    m_methods->addButton(KeyboardRev, kMethodKeyboard);
    m_methods->addButton(TextRev, kMethodText);
    m_methods->addButton(GameMethod, kMethodClouds);
    OKBtn = Placed(new QPushButton(tr("Start review"), s), "OKBtn", QRect(x, 290, 120, 28));
    CancelBtn = Placed(new QPushButton(tr("Cancel"), s), "CancelBtn", QRect(x + 130, 290, 120, 28));
    const QRect right = page::RightHalf;
    Caption(s, tr("Difficult Keys"), QRect(right.left(), 50, right.width(), 22));
    DiffKeysLbl = Placed(new QLabel(s), "DiffKeysLbl", QRect(right.left(), 76, right.width(), 22));
    KeyboardPic = Placed(new TKeyboard(s), "KeyboardPic", QRect(right.left(), 110, right.width(), 150));

    auto update = [this] { UpdateStart(); };
    connect(m_keys, &QButtonGroup::idClicked, this, update);
    connect(m_methods, &QButtonGroup::idClicked, this, update);
    connect(YourKeys, &QLineEdit::textChanged, this, update);
    connect(GameCombo, &QComboBox::currentIndexChanged, this, update);
    // Closes with crNext only while the button is enabled, and UpdateStart enables it only for a
    // complete request.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtn->isEnabled())
            SetCloseResult(crNext);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetCloseResult(crCancel); });
    VShowCancel = false;
}

TBuilderView::~TBuilderView()
{
    if (Active)
        CloseQuietly();
}

void TBuilderView::Load()
{
    TCustomBookView::Load();
    // Enables the choices from the page state; difficult keys show at most eight, and at most six
    // are marked on the keyboard picture.
    const TBuilderPage state = BuilderPageState(DiffKeys, StudiedKeys, TextOn, GamesDisabled);
    DifficultKeyOpt->setEnabled(state.difficultEnabled);
    CurrentKeys->setEnabled(state.studiedEnabled);
    TextRev->setEnabled(state.textEnabled);
    GameMethod->setEnabled(state.gameEnabled);
    GameCombo->setEnabled(state.gameEnabled);
    KeyboardRev->setEnabled(KeyboardOn);
    DiffKeysLbl->setText(state.difficultKeys);
    // A choice kept from an earlier showing wins over the preselection.
    KeyChoice = KeyChoice != kChoiceNone ? KeyChoice : state.keyChoice;
    if (QAbstractButton *b = m_keys->button(KeyChoice))
        b->setChecked(true);
    YourKeys->setText(CustomKeys);
    KeyboardPic->MarkKeys(state.difficultKeys.left(6), QString());
    // Runs after the controls are restored, so OK's state and the kept choices match them.
    UpdateStart();
    if (VDestForm) {
        VDestForm->SetTitle(T(1).isEmpty() ? tr("Review") : T(1));
        // The page's widgets are moved into the destination form's book.
        MoveContents(TBuilderStg.get(), VDestForm->Book, 0, 0);
        VDestForm->ControlsToFront();
    }
}

void TBuilderView::Unload()
{
    TCustomBookView::Unload();
}

TBuilderRequest TBuilderView::Request() const
{
    TBuilderRequest r = Base;
    // checkedId is -1 when nothing is checked, which maps to kChoiceNone and, for methods, to
    // kMethodNone. Example: the game radio with the combo on its third entry gives 5 + 2 =
    // kMethodCloudRace; a combo with no current index counts as the first game.
    r.keyChoice = m_keys->checkedId() > 0 ? m_keys->checkedId() : kChoiceNone;
    const int m = m_methods->checkedId();
    r.method = m == kMethodClouds ? kMethodClouds + std::max(0, GameCombo->currentIndex()) : std::max(m, 0);
    r.difficultKeys = DiffKeys;
    r.studiedKeys = StudiedKeys;
    r.chosenKeys = YourKeys->text();
    return r;
}

void TBuilderView::UpdateStart()
{
    const TBuilderRequest r = Request();
    // Storing the choices lets a later Load restore them.
    KeyChoice = r.keyChoice;
    ExerciseChoice = r.method;
    CustomKeys = r.chosenKeys;
    OKBtn->setEnabled(BuilderRequestComplete(r));
}

TBuilderEvent::TBuilderEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TEvent(book, env, measure)
{
}

TBuilderEvent::~TBuilderEvent() = default;

void TBuilderEvent::Load()
{
    vDuration = 0;
    KeyLevel = 0;
    TEvent::Load();
}

int TBuilderEvent::Execute()
{
    // A fourth parameter of "GUI" turns on flexible duration, so text drills take their length
    // from the key count.
    flexibleduration = ParamList.value(3) == u"GUI";
    vDuration = VDuration;
    const int inProgress = m_env.KeyLevelInProgress();
    // The chapter level is KeyLevel when it is non-zero, else the level in progress. A KeyLevel of
    // 0 or less is then replaced by the level in progress, which RunPlan uses for its typeability
    // check.
    CurrentChapterKeyLevel = KeyLevel != 0 ? KeyLevel : inProgress;
    if (KeyLevel <= 0)
        KeyLevel = inProgress;

    TBuilderRequest base;
    base.currentLevel = CurrentChapterKeyLevel;
    base.flexibleDuration = flexibleduration;
    // Levels 1 to 99 are collected and trailing empty ones dropped, so PlanReview's level search
    // ends at the last level with new keys.
    for (int level = 1; level <= 99; ++level)
        base.levels << m_env.LevelNewKeys(level);
    while (!base.levels.isEmpty() && base.levels.back().isEmpty())
        base.levels.removeLast();
    base.newKeys = m_env.LevelNewKeys(CurrentChapterKeyLevel);
    IDrillEnvironment &env = m_env;
    base.studiedKeys = BuilderStudiedKeys([&env](int l) { return env.LevelNewKeys(l); }, CurrentChapterKeyLevel);
    base.difficultKeys = m_env.DifficultKeys(8);
    base.languageCode = m_env.LanguageCode();

    int result = crCancel;
    // Unset reads "0" from a profile. The keys serve one review only.
    const QString once = m_env.StringSetting(QStringLiteral("CustomReviewKeysOnce"));
    if (!once.isEmpty() && once != u"0") {
        // Cleared before the run starts, so even a review that fails or is cancelled uses the keys
        // up.
        m_env.SetStringSetting(QStringLiteral("CustomReviewKeysOnce"), QString());
        TBuilderRequest r = base;
        r.keyChoice = kChoiceChosen;
        r.chosenKeys = once;
        // These keys go straight to the keyboard method without showing the page.
        r.method = kMethodKeyboard;
        result = RunPlan(r);
    } else {
        BuilderView = std::make_unique<TBuilderView>(VDestForm);
        BuilderView->Base = base;
        BuilderView->DiffKeys = base.difficultKeys;
        BuilderView->StudiedKeys = base.studiedKeys;
        BuilderView->TextOn = HasCourseWizard();
        BuilderView->GamesDisabled = m_env.Setting(QStringLiteral("Games.Review.Disable"), 0) != 0;
        if (const auto keys = m_env.SharedKeyData())
            BuilderView->KeyboardPic->SetKeyData(keys);
        const int page = BuilderView->ShowModal();
        // The request is read before the view is destroyed.
        const TBuilderRequest r = BuilderView->Request();
        BuilderView.reset();
        // A page closed with result 0 passes 0 on; any other close, or an incomplete request,
        // gives crCancel.
        result = page == crNext && BuilderRequestComplete(r) ? RunPlan(r) : (page == 0 ? 0 : crCancel);
    }
    m_env.Trace(QStringLiteral("TBuilderEvent.Execute: Result=%1").arg(result));
    return result;
}

bool TBuilderEvent::HasCourseWizard() const
{
    const TContents *course = m_env.Course();
    return course && !course->vWizardName.trimmed().isEmpty();
}

int TBuilderEvent::RunPlan(const TBuilderRequest &request)
{
    // A layout that cannot type the keys is read again, into its own object: the page's
    // keyboard and the run keep theirs, and a failed read changes nothing.
    std::shared_ptr<TKeyDataExt> fresh;
    // The studied, chosen and difficult keys are checked against the current layout one character
    // at a time; the first non-space character it cannot type triggers a single reload.
    const TKeyDataExt *keys = m_env.KeyData();
    if (keys) {
        const QString wanted = m_env.StudiedKeysAt(KeyLevel) + request.chosenKeys + request.difficultKeys;
        for (QChar c : wanted)
            if (!c.isSpace() && !LayoutCanType(*keys, c)) {
                fresh = m_env.ReloadKeyData();
                break;
            }
    }
    // fresh is held until RunPlan returns, past every use of builder.
    std::unique_ptr<TRevisionBuilder> builder = m_env.MakeRevisionBuilder(fresh ? fresh.get() : keys);
    if (!builder)
        return crCancel;
    const TBuilderPlan plan = PlanReview(request, *builder);
    // The replacement of chosen keys is explained before anything runs.
    if (plan.keysReplaced)
        Dialogs().Message(T(1), T(97) + u'\r' + T(98), DlgIcon::Information);
    if (plan.keyboard.kind != TBuilderStep::Nothing) {
        const int r = Step(plan.keyboard, plan.level);
        // crNext or 3 from the keyboard step ends the review with 8 and skips the word step.
        if (r == crNext || r == 3)
            return 8;
        // Cancelled or closed ends the review; any other end goes on to the words.
        if (plan.keyboard.kind == TBuilderStep::KeyDrill && (r == crCancel || r == 0))
            return r;
    }
    return Step(plan.main, plan.level);
}

int TBuilderEvent::Step(const TBuilderStep &step, int level)
{
    switch (step.kind) {
    case TBuilderStep::Nothing:
        return crCancel;
    case TBuilderStep::Message:
        // Text 325 is shown as a warning as it stands; other texts are informational and get a
        // trailing CR.
        if (step.messageText == 325)
            Dialogs().Message(T(1), T(325), DlgIcon::Warning);
        else
            Dialogs().Message(T(1), T(step.messageText) + u'\r', DlgIcon::Information);
        return crCancel;
    case TBuilderStep::KeyDrill: {
        // The key drill gets half the drill's duration and no material, its series being in the
        // line; negative sub-drill results count as crCancel.
        const int r = m_env.RunSubDrill(step.line, {}, vDuration / 2, level);
        return r < 0 ? crCancel : r;
    }
    case TBuilderStep::TextDrill:
    case TBuilderStep::Game: {
        // A step's own duration, set only for flexible text drills, wins over the drill's
        // duration.
        const int r = m_env.RunSubDrill(step.line, step.material, step.durationSecs > 0 ? step.durationSecs : vDuration, level);
        return r < 0 ? crCancel : r;
    }
    }
    return crCancel;
}

}  // namespace kv
