#pragma once
// Running one drill line: the keyword table, the drill made from the registry (or the page
// for a keyword nothing runs yet), its result item, the result view and storing the result.
#include "Formview.h"
#include "RunContext.h"

#include <QString>
#include <QStringView>

#include <memory>

class QLabel;

namespace kv {

struct DrillKind {
    QStringView keyword;
    bool settingErrorFactor;  // the program's error factor; else 1
    QStringView topTenName;   // games only
};

// The keywords a run knows, with their error factor and top-ten columns.
const DrillKind *FindDrillKind(QStringView keyword);
// "wpm_length", else "ErrorFactor", else 5.
int ProgramErrorFactor(const IDrillEnvironment &env);
// A result view's answer as the drill's close result: 98 -> 5, 97 -> 7.
int MapResultViewAnswer(int answer);
// What the loader passes on: 0..8 and 600 up; anything else is 0.
int PassedCloseResult(int closeResult);

// Gives a loader what an exercise run gives it: the course id, "BKM" results, the bookmark's
// show mode and saving, the exercise's typing time so far.
void PrepareLoader(TEventLoader &loader, const RunContext &ctx, int typingTime);

// Runs the drill line; answers its close result (see PassedCloseResult). "FINALTEST" and a
// keyword that names no drill make nothing and answer 1 at once (the unknown keyword is
// logged). A drill type no class runs here shows TUnavailableDrillView and answers what the
// page answered. *ran: a drill ran.
int ExecuteEvent(TEventLoader &loader, RunContext &ctx, bool *ran = nullptr);

// The page for a drill type that cannot run here: its caption, keyword and line. Next and
// Enter answer 1, Escape 2, closing the window 0.
class TUnavailableDrillView : public TCustomBookView {
    Q_OBJECT
public:
    TUnavailableDrillView(TBookFormEx *book, const QString &keyword, const QString &line);
    ~TUnavailableDrillView() override;
    void Load() override;
    void Unload() override;

    std::unique_ptr<QWidget> Stage;
    QLabel *CaptionLbl = nullptr;
    QLabel *KeywordLbl = nullptr;
    QLabel *SentenceLbl = nullptr;
    QLabel *LineLbl = nullptr;
};

// Until the result views exist: the values of the result and the advice. Next answers 1,
// Escape 2.
class TInterimResultView : public TCustomBookView {
    Q_OBJECT
public:
    TInterimResultView(TBookFormEx *book, const ResultViewRequest &request);
    ~TInterimResultView() override;
    void Load() override;
    void Unload() override;

    std::unique_ptr<QWidget> Stage;
    QLabel *ValuesLbl = nullptr;
    QLabel *TipLbl = nullptr;

private:
    ResultViewRequest m_request;
};

}  // namespace kv
