#pragma once

#include "game/world/GridPathFinder.h"
#include "game/world/cUnit.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class Game;

// Proves that the ways of a loaded level lead where its play needs them, with the game's own
// route search (`Game::planRoute` over the level's occupancy grid, from the base's cell, where
// the heroes set out):
//
// - every barrier, road and bridge has an approach cell a hero can stand on: inside the field,
//   not one of the unit's own cells, not blocked once every other barrier, road and bridge the
//   heroes reach is open;
// - every unit a goal names, and every barrier, road and bridge, can be reached. Barriers,
//   roads and bridges open the way behind them once they are reached (cleared, repaired or
//   built), so the check opens each one it reaches, in the game's grid, until no more opens;
// - what each mill and plant makes, at a level it has or can be raised to, lies where a hero
//   reaches it once those ways are open (a heap on the building's own cells, or beyond them, away
//   from every street, could never be fetched);
// - in a level with goals of clearing barriers away, no barrier a hero clears (rubble, a fallen
//   tree, junk) is without a goal of its own while some goal's unit is reached only past it: the
//   goal row of clearing the way would be ticked while it still shuts that way. (Every fire has
//   its goal in the row about fires; the level data test holds that.)
//
// The level model is used up: its grid is left with those units open.
class LevelReachCheck
{
public:
    explicit LevelReachCheck(Game& game);

    // One text per problem, naming the unit (type, its number among the units of its type in
    // the level's order, and its cell) and the cell at fault. Nothing for a level without a
    // base (no hero comes to it: that is told elsewhere).
    std::vector<std::string> run();

private:
    bool isOpenable(const cUnit::Ptr& unit) const;
    bool reaches(const cUnit::Ptr& unit);
    // From the level's start, opens every barrier, road and bridge the heroes reach, until no
    // more opens, but `kept`, which stands (also where a quake is yet to throw it); the units
    // opened.
    std::set<cUnit::Ptr> openReachable(const cUnit::Ptr& kept);
    // The goals' units the heroes reach with the ways `open` opened, in the goals' order.
    std::vector<cUnit::Ptr> reachedGoals(const std::set<cUnit::Ptr>& open);
    // The barriers without a goal that shut the only way to a goal's unit, in a level with goals
    // of clearing barriers; `open` as all the ways open leave it.
    void findShutWays(const std::set<cUnit::Ptr>& open, std::vector<std::string>& problems);
    // The resource a mill or plant lays down as a heap at some level it has or can be raised to
    // (a mill only in a level with automatic production, which makes its heaps); -1 for none.
    int heapResource(const cUnit::Ptr& unit) const;
    // "Road#2 at cell 20;14".
    std::string name(const cUnit::Ptr& unit) const;
    // The unit's approach cells where a hero can stand, and in `refused` why each other one
    // cannot be stood on.
    std::vector<Engine::cPoint> standingCells(const cUnit::Ptr& unit, std::string& refused) const;

    Game& m_game;
    Engine::cPoint m_start;
    std::vector<cUnit::Ptr> m_openable;
    // The cells of those units as the level starts.
    std::vector<std::pair<Engine::cPoint, CellFlags>> m_startCells;
};
