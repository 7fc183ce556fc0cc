#pragma once
// The review drill: a page asks which keys and which method, BuilderPlan decides the material
// and the practice drills run as temporary drills of the run.
#include "BuilderPlan.h"
#include "Event.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv {

class DrillRegistry;
class TKeyboard;

// "BUILDER".
void RegisterBuilderDrill(DrillRegistry &registry);

// The question page. Start review answers 1, Cancel and Escape 2.
class TBuilderView : public TCustomBookView {
    Q_OBJECT
public:
    explicit TBuilderView(TBookFormEx *book);
    ~TBuilderView() override;

    void Load() override;
    void Unload() override;

    // The request as the controls stand.
    TBuilderRequest Request() const;
    // Start review is on only for a complete request.
    void UpdateStart();

    std::unique_ptr<QWidget> TBuilderStg;
    TKeyboard *KeyboardPic = nullptr;
    QRadioButton *DifficultKeyOpt = nullptr, *CurrentKeys = nullptr, *ChooseKeys = nullptr;
    QLineEdit *YourKeys = nullptr;
    QRadioButton *KeyboardRev = nullptr, *TextRev = nullptr, *GameMethod = nullptr;
    QComboBox *GameCombo = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;
    QLabel *DiffKeysLbl = nullptr;

    int KeyChoice = kChoiceNone;
    QString CustomKeys;
    int ExerciseChoice = kMethodNone;
    bool KeyboardOn = true;
    bool TextOn = true;
    QString StudiedKeys;
    QString DiffKeys;
    bool GamesDisabled = false;
    // Carried into the request.
    TBuilderRequest Base;

private:
    QButtonGroup *m_keys = nullptr;
    QButtonGroup *m_methods = nullptr;
};

class TBuilderEvent : public TEvent {
    Q_OBJECT
public:
    TBuilderEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TBuilderEvent() override;

    void Load() override;
    // 2: the page was cancelled; 8: a keyboard exercise ended with 1 or 3; else what the
    // practice drill answered.
    int Execute() override;

    bool flexibleduration = false;
    std::unique_ptr<TBuilderView> BuilderView;
    int vDuration = 0;
    int CurrentChapterKeyLevel = 0;
    int KeyLevel = 0;

private:
    bool HasCourseWizard() const;
    int RunPlan(const TBuilderRequest &request);
    int Step(const TBuilderStep &step, int level);
};

}  // namespace kv
