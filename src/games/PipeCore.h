#pragma once
// The rules of the pipe game without widgets: the board's cells and links, level building
// (path shapes, decoys, bridges, helpers, scrambling), the water and the keys. Time comes only
// from Clock().TickMs(), chance only from Random().
#include "PipeCell.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv {

enum class TPipeSide { Left, Right, Top, Bottom };

class PipeCore {
public:
    static constexpr int kMaxSpeed = 12;
    static constexpr int kSolverSteps = 50;

    PipeCore();

    // Builds a level and leaves it running (water enters at the next update).
    void InitializeLevel(int level);
    // Frees the grid and builds it for LevelKeys: path shapes, random shapes for the others
    // and, from level 2, decoys.
    void CreateLevel();
    void LinkNeighbours() { Grid->LinkNeighbours(); }
    void ShapePathCell(TPipeCell *cell);
    // Whether water entering cell can reach the outlet by turning cells (50 steps at most);
    // marks the route found with WaterPassed.
    bool RecursiveWaterFlowAutoSolver(TPipeCell *cell, QString path);
    // Bridges gaps between level keys, proves the level with the solver (adding helper
    // corners), then turns the end of the route away again.
    bool ValidateAndFixLevel();
    void ScramblePipes();
    // An inactive cell made a helper corner; one drawn with a straight rotation gets a corner
    // rotation, or it would open nothing and never turn.
    void MakeHelper(TPipeCell *cell);

    // One tick of the game: water, then the win and loss checks.
    void Tick();
    void UpdateWaterFlow();
    void CheckLevelComplete();
    void CheckGameOver();
    // Flow time restarts now (a level or a run starting after a pause).
    void RestartFlowClock();

    enum class KeyResult { Ignored, Turned, Speed, NextLevel, Retry };
    KeyResult Key(QChar key, bool shift);
    // After the drill's end keys do nothing.
    void End() { Ended = true; }

    TPipeCell *CellForKey(QChar key) const { return Grid->GetCellForKey(key); }
    TPipeCell *LastCell() const;
    // 1-based place of the key in LevelKeys (a to z either case); 0 when it is none.
    int LevelKeyPosition(QChar key) const;

    // An inlet-to-outlet route over the active cells as they could be turned: each cell with
    // the side water enters by and the side it leaves by. Empty when there is none.
    struct RouteStep {
        TPipeCell *cell;
        TPipeSide in, out;
    };
    std::vector<RouteStep> FindRoute() const;
    // Whether a cell's current openings carry water from in to out.
    static bool Carries(const TPipeCell &c, TPipeSide in, TPipeSide out);
    // The key an automatic player presses next: Enter after a won or lost level, else the
    // first route cell not yet filled that does not carry its water; empty when none.
    QString DueKey() const;
    // Key pairs of LevelKeys whose cells are not adjacent.
    int Gaps() const;
    // The grid as four lines: a cell's key when active, "." when not.
    QStringList GridLines() const;

    static int SpeedForLevel(int level);

    std::unique_ptr<PipeGrid> Grid;
    int CurrentLevel = 1;
    QString LevelKeys;
    TPipeCell *FirstCell = nullptr;
    TPipeCell *LastCellPressed = nullptr;
    bool GameStarted = false, GameWon = false, GameOver = false;
    bool Ended = false;
    int WaterFlowSpeed = 2;
    std::vector<TPipeCell *> ActiveWaterCells;
    qint64 FLastUpdateTime = 0;
    int autosolves = 0;
    bool Validated = false;  // the last ValidateAndFixLevel's answer
    int Points = 0;
    int LevelsWon = 0, LevelsLost = 0;
    bool KeyPressedInLevel = false;

private:
    bool IsLevelKey(QChar key) const { return LevelKeyPosition(key) > 0; }
    // The automatic player's route, found once per level.
    mutable std::vector<RouteStep> m_route;
    mutable bool m_routeFound = false;
};

}  // namespace kv
