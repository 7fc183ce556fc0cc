/*
 * Runs the pipe game: builds a level, checks it can be solved, moves water through it and takes
 * keys. InitializeLevel builds a fresh grid shaped along the level's keys. ValidateAndFixLevel
 * then bridges gaps and proves a solution with the backtracking solver, and ScramblePipes turns
 * pieces. Tick carries water from FirstCell's top, cell by cell, to the last key's right side or
 * to a leak, while Key turns pieces and restarts levels. DueKey names the next piece to turn,
 * using a route FindRoute plans from shapes alone.
 */
#include "PipeCore.h"

#include "Clock.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kv {

using O = TPipeOrientation;
using S = TPipeSide;

namespace {

TPipeCell *Neighbour(const TPipeCell *c, S side)
{
    switch (side) {
    case S::Left: return c->CellOnLeft;
    case S::Right: return c->CellOnRight;
    case S::Top: return c->CellOnTop;
    case S::Bottom: return c->CellOnBottom;
    }
    return nullptr;
}

bool OpenTo(const TPipeCell *c, S side)
{
    switch (side) {
    case S::Left: return c->OpenToLeft;
    case S::Right: return c->OpenToRight;
    case S::Top: return c->OpenToTop;
    case S::Bottom: return c->OpenToBottom;
    }
    return false;
}

S Opposite(S side)
{
    switch (side) {
    case S::Left: return S::Right;
    case S::Right: return S::Left;
    case S::Top: return S::Bottom;
    case S::Bottom: return S::Top;
    }
    return S::Top;
}

// This order decides which side the solver, the flow and the route search try first.
constexpr std::array<S, 4> kSides = {S::Left, S::Right, S::Top, S::Bottom};

// Orthogonal neighbours in grid coordinates only; diagonal keys are not adjacent.
bool Adjacent(const TPipeCell *a, const TPipeCell *b)
{
    return (a->GridY == b->GridY && std::abs(a->GridX - b->GridX) == 1)
           || (a->GridX == b->GridX && std::abs(a->GridY - b->GridY) == 1);
}

// Whether a shape can be turned to carry water from in to out.
bool ShapeCanCarry(TPipeType type, S in, S out)
{
    if (in == out)
        return false;
    const bool straightLine = Opposite(in) == out;
    // Judged by shape, not by the current rotation: a straight joins opposite sides and a corner
    // two perpendicular ones. A T joins any two sides, since one of its four rotations opens both.
    switch (type) {
    case TPipeType::ptStraight: return straightLine;
    case TPipeType::ptCorner: return !straightLine;
    case TPipeType::ptTJunction: return true;
    }
    return false;
}

}  // namespace

PipeCore::PipeCore() : Grid(std::make_unique<PipeGrid>())
{
    // Starts the flow clock so the first tick measures from construction.
    FLastUpdateTime = Clock().TickMs();
}

int PipeCore::SpeedForLevel(int level)
{
    // Example: level 5 gives 2 and level 15 gives 3. Above 21 the tens count twice, so level 25
    // gives 6.
    int speed = 2 + level / 10;
    if (level > 21)
        speed += level / 10;
    return speed;
}

int PipeCore::LevelKeyPosition(QChar key) const
{
    for (int i = 0; i < LevelKeys.size(); ++i)
        if (PipeGrid::SameKey(LevelKeys.at(i), key))
            return i + 1;
    return 0;
}

TPipeCell *PipeCore::LastCell() const
{
    // The last key's cell is the outlet; water leaves it through its right side.
    return LevelKeys.isEmpty() ? nullptr : Grid->GetCellForKey(LevelKeys.back());
}

void PipeCore::InitializeLevel(int level)
{
    CurrentLevel = level;
    WaterFlowSpeed = SpeedForLevel(level);
    GameWon = GameStarted = GameOver = false;
    FirstCell = LastCellPressed = nullptr;
    ActiveWaterCells.clear();
    KeyPressedInLevel = false;
    // LevelKeys must be set before CreateLevel, which reads them. FirstCell is looked up
    // afterwards because the grid was replaced.
    LevelKeys = PipeGrid::LevelKeys(level);
    CreateLevel();
    LinkNeighbours();
    FirstCell = Grid->GetCellForKey(LevelKeys.front());
    // May lengthen LevelKeys and rebuild the grid again, resetting FirstCell itself.
    Validated = ValidateAndFixLevel();
    ScramblePipes();
    GameStarted = true;
    // Cleared again after validation and scrambling, so no solver state carries into play.
    ActiveWaterCells.clear();
    if (FirstCell) {
        FirstCell->HasWater = FirstCell->WaterPassed = FirstCell->IsLeaking = FirstCell->FlowChecked = false;
        FirstCell->WaterFlowProgress = 0;
    }
    // Makes DueKey plan a route for the new layout.
    m_routeFound = false;
    // Restarted last, so the time spent building does not count as flow time.
    RestartFlowClock();
}

void PipeCore::CreateLevel()
{
    // Pointers into the old grid die with it.
    FirstCell = LastCellPressed = nullptr;
    ActiveWaterCells.clear();
    // New cells start as horizontal straights; every piece below is either set explicitly or keeps
    // that default.
    Grid = std::make_unique<PipeGrid>();
    const QString upper = LevelKeys.toUpper();
    for (const auto &c : Grid->Cells())
        c->IsActive = upper.contains(c->KeyChar);
    for (const auto &c : Grid->Cells()) {
        if (c->IsActive) {
            ShapePathCell(c.get());
        } else {
            c->PipeType = Random().Next(2) == 0 ? TPipeType::ptStraight : TPipeType::ptCorner;
            // Any of the six orientations, so a straight given a corner orientation, or the
            // reverse, opens nothing.
            c->Orientation = O(Random().Next(6));
        }
        c->UpdateOpenings();
    }
    if (CurrentLevel < 2)
        return;
    for (const auto &c : Grid->Cells()) {
        // Each inactive cell becomes a decoy with chance (2 x level + 10) in 100, e.g. 20 in 100
        // at level 5. Decoys are active but not level keys, so path shaping ignores them.
        if (c->IsActive || Random().Next(100) >= 2 * CurrentLevel + 10)
            continue;
        c->IsActive = true;
        switch (Random().Next(3)) {
        case 0:
            c->PipeType = TPipeType::ptStraight;
            c->Orientation = Random().Next(2) == 0 ? O::poHorizontal : O::poVertical;
            break;
        case 1:
            c->PipeType = TPipeType::ptCorner;
            c->Orientation = O(int(O::poTopRight) + Random().Next(4));
            break;
        default:
            c->PipeType = TPipeType::ptTJunction;
            c->RandomTileVariation = 90 * Random().Next(4);
            break;
        }
        c->UpdateOpenings();
    }
}

void PipeCore::ShapePathCell(TPipeCell *cell)
{
    // Only level keys are shaped; other cells are left as they are.
    const int i = cell ? LevelKeyPosition(cell->KeyChar) : 0;
    if (i == 0)
        return;
    auto pathNeighbour = [this](const TPipeCell *n) { return n && n->IsActive && IsLevelKey(n->KeyChar); };
    const bool top = pathNeighbour(cell->CellOnTop), right = pathNeighbour(cell->CellOnRight);
    const bool bottom = pathNeighbour(cell->CellOnBottom), left = pathNeighbour(cell->CellOnLeft);
    // Three or more path neighbours make the cell a T-junction, with its variation chosen by the
    // first missing neighbour in the order top, right, bottom, left. With all four present, the
    // variation stays as it was.
    if (int(top) + int(right) + int(bottom) + int(left) >= 3) {
        cell->PipeType = TPipeType::ptTJunction;
        if (!top)
            cell->RandomTileVariation = 180;
        else if (!right)
            cell->RandomTileVariation = 90;
        else if (!bottom)
            cell->RandomTileVariation = 0;
        else if (!left)
            cell->RandomTileVariation = 270;
        return;
    }
    // These defaults give the first key its inlet at the top and the last key its outlet at the
    // right, where the flow enters and leaves.
    S in = S::Top, out = S::Right;
    if (i > 1) {
        // The previous key's cell fixes the inlet side. When the two keys are diagonal, the column
        // difference decides over the row difference.
        if (const TPipeCell *p = Grid->GetCellForKey(LevelKeys.at(i - 2))) {
            if (p->GridX != cell->GridX)
                in = p->GridX < cell->GridX ? S::Left : S::Right;
            else if (p->GridY != cell->GridY)
                in = p->GridY < cell->GridY ? S::Top : S::Bottom;
        }
    }
    if (i < LevelKeys.size()) {
        if (const TPipeCell *n = Grid->GetCellForKey(LevelKeys.at(i))) {
            if (n->GridX != cell->GridX)
                out = n->GridX > cell->GridX ? S::Right : S::Left;
            else if (n->GridY != cell->GridY)
                out = n->GridY > cell->GridY ? S::Bottom : S::Top;
        }
    }
    auto is = [in, out](S a, S b) { return (in == a && out == b) || (in == b && out == a); };
    cell->PipeType = TPipeType::ptCorner;
    // Example, level 1 "asderfghjki": 'a' has inlet Top and 's' to its right, so it becomes
    // poTopRight. 's', between 'a' and 'd', becomes a horizontal straight. 'd', followed by 'e'
    // above it, becomes poLeftTop.
    if (is(S::Left, S::Right)) {
        cell->PipeType = TPipeType::ptStraight;
        cell->Orientation = O::poHorizontal;
    } else if (is(S::Top, S::Bottom)) {
        cell->PipeType = TPipeType::ptStraight;
        cell->Orientation = O::poVertical;
    } else if (is(S::Top, S::Right)) {
        cell->Orientation = O::poTopRight;
    } else if (is(S::Right, S::Bottom)) {
        cell->Orientation = O::poRightBottom;
    } else if (is(S::Bottom, S::Left)) {
        cell->Orientation = O::poBottomLeft;
    } else if (is(S::Left, S::Top)) {
        cell->Orientation = O::poLeftTop;
    } else {
        cell->PipeType = TPipeType::ptStraight;
        cell->Orientation = O::poHorizontal;
    }
}

// Depth-first search that turns pieces until water can run from this cell to the outlet. The path
// is passed by value, so each branch sees only its own ancestors.
bool PipeCore::RecursiveWaterFlowAutoSolver(TPipeCell *cell, QString path)
{
    // The path holds each key once, so the recursion is never deeper than the cells.
    if (!cell || !cell->IsActive || path.contains(cell->KeyChar))
        return false;
    path += cell->KeyChar;
    if (cell == LastCell()) {
        // The outlet only needs its right side open. Four clockwise turns bring any piece back, so
        // a failed search leaves it as it was found.
        for (int turn = 0; turn < 4; ++turn) {
            if (cell->OpenToRight) {
                cell->WaterPassed = true;
                return true;
            }
            cell->RotateClockwise();
        }
        return false;
    }
    // autosolves counts calls over the whole search and is reset by the caller; past kSolverSteps
    // every further call fails.
    if (++autosolves > kSolverSteps)
        return false;
    const TPipeType type = cell->PipeType;
    const O orientation = cell->Orientation;
    const int variation = cell->RandomTileVariation;
    // For each of four rotations, tries every open side that leads to an active neighbour open
    // back toward this cell.
    for (int turn = 0; turn < 4; ++turn) {
        for (S side : kSides) {
            TPipeCell *n = Neighbour(cell, side);
            if (OpenTo(cell, side) && n && n->IsActive && OpenTo(n, Opposite(side))
                && RecursiveWaterFlowAutoSolver(n, path)) {
                // On success, each cell of the chain keeps its winning rotation and is marked
                // WaterPassed, back to the first cell.
                cell->WaterPassed = true;
                return true;
            }
        }
        cell->RotateClockwise();
    }
    // A dead end restores the shape and rotation, so callers see the cell unchanged.
    cell->PipeType = type;
    cell->Orientation = orientation;
    cell->RandomTileVariation = variation;
    cell->UpdateOpenings();
    return false;
}

bool PipeCore::ValidateAndFixLevel()
{
    autosolves = 0;
    // Gaps: a neighbour of one end that touches the other becomes a level key.
    bool inserted = false;
    // The scan restarts after each insertion because indices shift. It ends because each insertion
    // adds a key not yet in LevelKeys, and there are only 39 cells.
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i + 1 < LevelKeys.size() && !again; ++i) {
            TPipeCell *a = Grid->GetCellForKey(LevelKeys.at(i)), *b = Grid->GetCellForKey(LevelKeys.at(i + 1));
            if (!a || !b || Adjacent(a, b))
                continue;
            TPipeCell *bridge = nullptr;
            // A bridge is looked for among a's right, bottom and top neighbours, then b's left
            // one. Example: keys "AW", with A at (0, 2) and W at (1, 1), are diagonal; A's right
            // neighbour S touches W, so S is inserted, giving "ASW".
            for (TPipeCell *c : {a->CellOnRight, a->CellOnBottom, a->CellOnTop})
                if (c && (c == b || Adjacent(c, b))) {
                    bridge = c;
                    break;
                }
            if (!bridge && b->CellOnLeft && (b->CellOnLeft == a || Adjacent(b->CellOnLeft, a)))
                bridge = b->CellOnLeft;
            // A bridge that is already a level key is not inserted and that gap stays; Gaps()
            // counts such pairs.
            if (bridge && !IsLevelKey(bridge->KeyChar)) {
                LevelKeys.insert(i + 1, bridge->KeyChar);
                inserted = again = true;
            }
        }
    }
    if (inserted) {
        // Inserted keys change the path, so the whole grid is rebuilt and reshaped, with new
        // random decoys.
        CreateLevel();
        LinkNeighbours();
        FirstCell = Grid->GetCellForKey(LevelKeys.front());
    }

    auto clearWater = [this] {
        for (const auto &c : Grid->Cells())
            c->HasWater = c->WaterPassed = false;
    };
    std::vector<TPipeCell *> helpers;
    bool ok = false;
    TPipeCell *last = LastCell();
    // Up to three solver runs. Between runs, helpers are added: at most 2 after the first run and
    // 4 after the second.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        clearWater();
        autosolves = 0;
        // When the solver succeeds it leaves the solved rotations in place, so the board starts
        // solvable before any turning.
        RecursiveWaterFlowAutoSolver(FirstCell, QString());
        if (last && last->WaterPassed) {
            clearWater();
            ok = true;
            break;
        }
        if (attempt == 3)
            break;
        int added = 0;
        for (int k = 0; k < LevelKeys.size() && added < 2 * attempt; ++k) {
            TPipeCell *c = Grid->GetCellForKey(LevelKeys.at(k));
            if (!c)
                continue;
            static constexpr S sides[] = {S::Left, S::Right, S::Top, S::Bottom};
            // One random side per level key. Its neighbour becomes a helper only if it is inactive
            // and not a level key, so decoys are never reused.
            TPipeCell *n = Neighbour(c, sides[Random().Next(4)]);
            if (!n || n->IsActive || IsLevelKey(n->KeyChar))
                continue;
            MakeHelper(n);
            helpers.push_back(n);
            ++added;
        }
        // With no helper placed, a retry would face the same board, so the search stops.
        if (added == 0)
            break;
    }
    if (!ok)
        for (TPipeCell *h : helpers)
            h->IsActive = false;
    for (const auto &c : Grid->Cells()) {
        c->HasWater = c->WaterPassed = false;
        // Refreshes every cell's open sides after the solver and helper changes.
        c->UpdateOpenings();
    }
    if (ok) {
        // Turns the outlet until its right side is closed, so the player must turn it before water
        // can leave.
        for (int turn = 0; last && turn < 4 && last->OpenToRight; ++turn)
            last->RotateClockwise();
        const int n = int(LevelKeys.size());
        // Keys near the end of the path, except the outlet, get two or three extra quarter turns.
        // Example: 10 keys gives from = max(1, 7, 6) = 7, so positions 7 to 9; 4 keys gives max(1,
        // 1, 2) = 2, so positions 2 and 3.
        const int from = std::max(1, std::max(n - 3, int(std::nearbyint(0.6 * n))));
        for (int pos = from; pos <= n - 1; ++pos)
            if (TPipeCell *c = Grid->GetCellForKey(LevelKeys.at(pos - 1))) {
                const int turns = 2 + Random().Next(2);
                for (int t = 0; t < turns; ++t)
                    c->RotateClockwise();
            }
    }
    return ok;
}

void PipeCore::MakeHelper(TPipeCell *cell)
{
    cell->IsActive = true;
    cell->PipeType = TPipeType::ptCorner;
    // A corner orientation the cell already holds is kept; a straight one is replaced by one of
    // the four corners at random.
    if (cell->Orientation == O::poHorizontal || cell->Orientation == O::poVertical)
        cell->Orientation = O(int(O::poTopRight) + Random().Next(4));
    cell->UpdateOpenings();
}

void PipeCore::ScramblePipes()
{
    // The first two path cells stay as shaped: a hint where the water goes.
    for (const auto &c : Grid->Cells()) {
        // LevelKeyPosition is 0 for decoys and helpers, so they also keep their rotation here.
        // Each remaining piece gets Random().Next(4) quarter turns.
        if (!c->IsActive || LevelKeyPosition(c->KeyChar) < 3)
            continue;
        const int turns = Random().Next(4);
        for (int t = 0; t < turns; ++t)
            c->RotateClockwise();
    }
}

void PipeCore::RestartFlowClock()
{
    FLastUpdateTime = Clock().TickMs();
}

void PipeCore::Tick()
{
    if (!GameStarted || GameWon || GameOver)
        return;
    UpdateWaterFlow();
    // Completion is checked first, so a level whose outlet is reached in the same tick as a leak
    // elsewhere counts as won.
    CheckLevelComplete();
    if (!GameWon)
        CheckGameOver();
}

void PipeCore::UpdateWaterFlow()
{
    const qint64 now = Clock().TickMs();
    // Never negative and at most 0.1 s, so a stalled timer cannot push water a long way in one
    // tick.
    const double dt = std::clamp((now - FLastUpdateTime) / 1000.0, 0.0, 0.1);
    FLastUpdateTime = now;
    // Water starts only when nothing flows yet and the first piece opens to the top; until then
    // the player can keep turning it.
    if (ActiveWaterCells.empty() && FirstCell && FirstCell->OpenToTop) {
        FirstCell->HasWater = true;
        FirstCell->WaterFlowProgress = 0;
        ActiveWaterCells.push_back(FirstCell);
    }
    TPipeCell *last = LastCell();
    // Progress stays fractional: at speed s a cell takes 4 / s seconds at any tick rate.
    const double step = WaterFlowSpeed / 2.0 * 50 * dt;
    // Cells appended during this pass start moving on the next tick.
    const size_t count = ActiveWaterCells.size();
    for (size_t i = 0; i < count; ++i) {
        TPipeCell *c = ActiveWaterCells[i];
        if (c->IsLeaking || c->FlowChecked)
            continue;
        c->WaterFlowProgress += step;
        if (c->WaterFlowProgress < 100)
            continue;
        c->WaterPassed = c->FlowChecked = true;
        // The overflow past 100 goes to each newly wet neighbour, so no time is lost between
        // cells.
        const double carry = c->WaterFlowProgress - 100;
        // The outlet's open right side counts as a way out, so an outlet open to the right never
        // leaks.
        bool passed = c == last && c->OpenToRight;
        for (S side : kSides) {
            // The first cell's top is its inlet, not an exit.
            if (!OpenTo(c, side) || (c == FirstCell && side == S::Top))
                continue;
            TPipeCell *n = Neighbour(c, side);
            // Wet or passed neighbours are skipped, which rules out the side the water came in by;
            // a T can feed two neighbours at once.
            if (!n || !n->IsActive || !OpenTo(n, Opposite(side)) || n->HasWater || n->WaterPassed)
                continue;
            n->HasWater = true;
            n->WaterFlowProgress = carry;
            ActiveWaterCells.push_back(n);
            passed = true;
        }
        // Water that finds no active, matching, dry neighbour leaks here.
        if (!passed)
            c->IsLeaking = true;
    }
}

void PipeCore::CheckLevelComplete()
{
    const TPipeCell *last = LastCell();
    if (!last || !last->WaterPassed || !last->OpenToRight)
        return;
    // Tick stops once GameWon is set, so this scores once per level. Example: 10 keys at level 2
    // gives 60 points.
    GameWon = true;
    ++LevelsWon;
    Points += 3 * int(LevelKeys.size()) * CurrentLevel;
}

void PipeCore::CheckGameOver()
{
    bool leak = false;
    for (const TPipeCell *c : ActiveWaterCells) {
        // Any cell still filling keeps the game going. The game ends only once all water has
        // stopped and at least one cell leaks; an empty list ends nothing.
        if (!c->IsLeaking && c->WaterFlowProgress < 100)
            return;
        leak = leak || c->IsLeaking;
    }
    if (leak) {
        GameOver = true;
        ++LevelsLost;
    }
}

PipeCore::KeyResult PipeCore::Key(QChar key, bool shift)
{
    if (Ended || !GameStarted)
        return KeyResult::Ignored;
    // After a win or a loss only Enter acts: it starts the next level after a win and repeats the
    // level after a loss.
    if (GameWon || GameOver) {
        if (key != u'\r')
            return KeyResult::Ignored;
        const bool won = GameWon;
        InitializeLevel(won ? CurrentLevel + 1 : CurrentLevel);
        return won ? KeyResult::NextLevel : KeyResult::Retry;
    }
    if (key == u' ') {
        // The test comes before the increase, so speed rises in steps of 2 while it is below
        // kMaxSpeed.
        if (WaterFlowSpeed < kMaxSpeed)
            WaterFlowSpeed += 2;
        return KeyResult::Speed;
    }
    if (key == u'\b') {
        WaterFlowSpeed = 2;
        return KeyResult::Speed;
    }
    if (key == u'\r' || key == u'\x1b')
        return KeyResult::Ignored;
    // Any board key turns its cell, active or not; characters off the board are ignored.
    TPipeCell *c = Grid->GetCellForKey(key);
    if (!c)
        return KeyResult::Ignored;
    KeyPressedInLevel = true;
    LastCellPressed = c;
    // One point for turning a dry, non-leaking level-key piece. Turning a wet piece changes its
    // open sides but not its water state.
    if (!c->HasWater && !c->IsLeaking && IsLevelKey(c->KeyChar))
        ++Points;
    if (shift)
        c->RotateCounterClockwise();
    else
        c->RotateClockwise();
    return KeyResult::Turned;
}

bool PipeCore::Carries(const TPipeCell &c, TPipeSide in, TPipeSide out)
{
    // Uses the current rotation, unlike ShapeCanCarry; a T whose two needed sides are open carries
    // even with its third side open.
    return OpenTo(&c, in) && OpenTo(&c, out);
}

// Plans a path by shape from the first piece's top to the outlet's right side, using each cell
// once. It records, for each cell, the two sides it must join, ignoring current rotations.
std::vector<PipeCore::RouteStep> PipeCore::FindRoute() const
{
    TPipeCell *last = LastCell();
    if (!FirstCell || !last || !FirstCell->IsActive || !last->IsActive)
        return {};
    const auto &cells = Grid->Cells();
    // Linear lookup of a cell's slot, used to index both used and seen.
    auto index = [&cells](const TPipeCell *c) {
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].get() == c)
                return int(i);
        return -1;
    };
    std::vector<char> used(cells.size(), 0);
    // Whether the outlet can still be reached entering c by in, past no used cell.
    auto reachable = [&](TPipeCell *start, S startIn) {
        // States are cell and inlet side, so a cell can be reached again from another side. Only
        // used cells and the start are barred, so a false answer prunes a branch that walk could
        // not complete.
        std::vector<char> seen(cells.size() * 4, 0);
        std::vector<std::pair<TPipeCell *, S>> todo{{start, startIn}};
        while (!todo.empty()) {
            auto [c, in] = todo.back();
            todo.pop_back();
            const int k = index(c) * 4 + int(in);
            if (seen[size_t(k)])
                continue;
            seen[size_t(k)] = 1;
            for (S out : kSides) {
                if (!ShapeCanCarry(c->PipeType, in, out))
                    continue;
                if (c == last && out == S::Right)
                    return true;
                TPipeCell *n = Neighbour(c, out);
                if (n && n->IsActive && !used[size_t(index(n))] && n != start)
                    todo.push_back({n, Opposite(out)});
            }
        }
        return false;
    };
    std::vector<RouteStep> route;
    // Backtracking: reachable prunes first, then the cell is marked used and each exit its shape
    // allows is tried in kSides order. A failed branch pops its step and frees the cell.
    std::function<bool(TPipeCell *, S)> walk = [&](TPipeCell *c, S in) {
        if (!reachable(c, in))
            return false;
        used[size_t(index(c))] = 1;
        for (S out : kSides) {
            if (!ShapeCanCarry(c->PipeType, in, out))
                continue;
            route.push_back({c, in, out});
            if (c == last && out == S::Right)
                return true;
            TPipeCell *n = Neighbour(c, out);
            // The outlet ends the route only through its right side; it is never passed through.
            if (c != last && n && n->IsActive && !used[size_t(index(n))] && walk(n, Opposite(out)))
                return true;
            route.pop_back();
        }
        used[size_t(index(c))] = 0;
        return false;
    };
    // Water enters the first piece from the top; with no route the result is empty.
    if (!walk(FirstCell, S::Top))
        route.clear();
    return route;
}

QString PipeCore::DueKey() const
{
    if (Ended || !GameStarted)
        return {};
    // Matches Key, where Enter starts the next level or repeats the same one.
    if (GameWon || GameOver)
        return QStringLiteral("\r");
    // Planned once per level and cached until InitializeLevel clears m_routeFound.
    if (!m_routeFound) {
        m_route = FindRoute();
        m_routeFound = true;
    }
    for (const RouteStep &s : m_route) {
        // Pieces the water has already passed through are settled and skipped.
        if (s.cell->FlowChecked)
            continue;
        if (!Carries(*s.cell, s.in, s.out))
            return QString(s.cell->KeyChar).toLower();
    }
    return {};
}

int PipeCore::Gaps() const
{
    int gaps = 0;
    for (int i = 0; i + 1 < LevelKeys.size(); ++i) {
        const TPipeCell *a = Grid->GetCellForKey(LevelKeys.at(i)), *b = Grid->GetCellForKey(LevelKeys.at(i + 1));
        // Uses the same adjacency test as the bridge search, so after a level is built it counts
        // the gaps that search left open.
        if (a && b && !Adjacent(a, b))
            ++gaps;
    }
    return gaps;
}

QStringList PipeCore::GridLines() const
{
    QStringList lines;
    for (int y = 0; y < PipeGrid::GridHeight; ++y) {
        QString line;
        for (int x = 0; x < PipeGrid::GridWidth; ++x)
            if (const TPipeCell *c = Grid->GetCellAtGrid(x, y))
                line += c->IsActive ? c->KeyChar : QChar(u'.');
        lines << line;
    }
    return lines;
}

}  // namespace kv
