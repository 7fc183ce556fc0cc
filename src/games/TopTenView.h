#pragma once
// The top-ten view after a game: the list with the new score's place, and a name box on the
// row the score reached. Enter confirms the name (the view stays); the next Enter or OK leaves.
#include "Graph.h"  // ResultViews.h keeps QPointers to its charts
#include "ResultViews.h"
#include "TopTen.h"

#include <QPointer>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;

namespace kv {

class TTopTenView : public TCustomResultView {
    Q_OBJECT
public:
    TTopTenView(TBookFormEx *destForm, const QString &dataFolder);
    ~TTopTenView() override;

    void Load() override;
    void Unload() override;
    void ShortCutKey(int key, bool &handled) override;
    // Enters the name under the list's lock and writes the list; answers whether it was written.
    bool ConfirmName();

    TtopTen TopTen;
    QString TopTenName;
    QString Name;
    const TResultItem *ResultItem = nullptr;
    int Place = 0;
    bool Written = false;
    // False: the view shows where the score goes and takes the name, but writes no list.
    bool Writes = true;
    std::array<QPointer<QLabel>, 10> NameList, PointsList, DateList;
    QPointer<QLineEdit> NameBox;
    QPointer<QWidget> ListPanel;

signals:
    // The rows or the place changed (set up, name confirmed).
    void ListChanged();

private:
    void SetUpList();
    void FillRows();
    std::unique_ptr<QWidget> m_form;
    bool m_boxShown = false;
};

}  // namespace kv
