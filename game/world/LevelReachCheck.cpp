/*
 * Checks a loaded level's ways with the game's own route search. run collects every barrier,
 * barrierroad and road unit and the flags their cells start with. It then opens, in the game's
 * occupancy grid, each one a route from the base's cell reaches, and repeats until no more opens.
 * From that grid it reports units with no standable approach cell or out of reach, product heaps
 * and goal units no route reaches, and goal-less barriers that alone shut a way. openReachable
 * first restores the saved start flags, so m_startCells must be filled before it runs, and each
 * result holds only for the grid that call leaves.
 */
#include "game/world/LevelReachCheck.h"

#include "engine/core/StringUtils.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/UnitTypeInfo.h"

#include <algorithm>
#include <set>

namespace
{

std::string cellText(const Engine::cPoint& cell)
{
    return std::to_string(cell.x) + ";" + std::to_string(cell.y);
}

} // namespace

LevelReachCheck::LevelReachCheck(Game& game) : m_game(game) {}

// Barrier, barrierroad and road units are the ones the check opens once reached.
bool LevelReachCheck::isOpenable(const cUnit::Ptr& unit) const
{
    GameConfig& config = GameConfig::instance();
    for (const wchar_t* category : {UnitCategory::barrier, UnitCategory::barrierroad, UnitCategory::road})
        if (config.isOfCategory(unit->getTypeId(), category))
            return true;
    return false;
}

bool LevelReachCheck::reaches(const cUnit::Ptr& unit)
{
    Engine::cPoint closest = kNoCell;
    // `closest` only receives the planner's nearest cell; a unit counts as reached when a path was
    // found on the grid as it stands now.
    return m_game.planRoute(unit, m_start, closest).path != nullptr;
}

int LevelReachCheck::heapResource(const cUnit::Ptr& unit) const
{
    GameConfig& config = GameConfig::instance();
    const bool mill = config.isOfCategory(unit->getTypeId(), UnitCategory::mill);
    // A mill counts only while automatic production time is positive; a plant always counts.
    if (!(mill && m_game.getAutoProduceTime() > 0.0f) &&
        !config.isOfCategory(unit->getTypeId(), UnitCategory::plant))
        return -1;
    const auto type = unit->getTypeInfo();
    if (!type)
        return -1;
    // Scans from the current level (0 if negative) to the last level, capped by a non-negative max
    // level: 4 levels, level 1 and max level 2 scan levels 1 and 2.
    int top = type->levelCount() - 1;
    if (unit->getMaxLevel() >= 0)
        top = std::min(top, unit->getMaxLevel());
    for (int level = std::max(unit->getLevel(), 0); level <= top; ++level)
    {
        const auto info = unit->getLevelInfo(level);
        if (info && !info->resOut.isEmpty())
            return info->resOut.getItems().begin()->first;
    }
    return -1;
}

std::string LevelReachCheck::name(const cUnit::Ptr& unit) const
{
    // The number is the unit's 1-based place among units of its type in the game's table, so the
    // second Road listed is Road#2.
    int number = 0;
    const auto range = m_game.getUnits().equal_range(unit->getTypeId());
    for (auto it = range.first; it != range.second; ++it)
    {
        ++number;
        if (it->second == unit)
            break;
    }
    return Engine::toUtf8(unit->typeName) + "#" + std::to_string(number) + " at cell " +
           cellText(unit->getCell());
}

std::vector<Engine::cPoint> LevelReachCheck::standingCells(const cUnit::Ptr& unit, std::string& refused) const
{
    std::vector<Engine::cPoint> standing;
    GridPathFinder& grid = m_game.getOccupancy();
    for (const Engine::cPoint& cell : m_game.approachCells(unit))
    {
        const bool own = unit->getFreeCells() && unit->getFreeCells()->count(cell.x * 1000 + cell.y);
        std::string why;
        // The checks run in this order, so an outside cell is never asked for its flags and only
        // the first reason is given.
        if (!grid.inside(cell))
            why = "lies outside the field";
        else if (own)
            why = "is one of its own cells";
        else if (grid.getCellFlags(cell) & kCellBlocked)
            why = "is blocked";
        if (why.empty())
            standing.push_back(cell);
        else
            refused +=
                (refused.empty() ? "" : ", ") + std::string("approach cell ") + cellText(cell) + " " + why;
    }
    return standing;
}

std::vector<std::string> LevelReachCheck::run()
{
    std::vector<std::string> problems;
    const cUnit::Ptr base = m_game.getBase();
    if (!base)
        return problems;
    m_start = base->getCell();

    GridPathFinder& grid = m_game.getOccupancy();
    for (const auto& entry : m_game.getUnits())
        if (isOpenable(entry.second))
        {
            m_openable.push_back(entry.second);
            if (const auto& cells = entry.second->getFreeCells())
                for (const auto& cell : *cells)
                    m_startCells.emplace_back(cell.second, grid.getCellFlags(cell.second));
        }
    // Leaves the grid with every reachable openable unit open, which the approach, heap and goal
    // checks below rely on.
    const std::set<cUnit::Ptr> open = openReachable(nullptr);

    const std::string from = " from the base's route start at cell " + cellText(m_start);
    for (const cUnit::Ptr& unit : m_openable)
    {
        std::string refused;
        // A unit with no cell to stand on is reported for that alone, not again as unreached.
        if (standingCells(unit, refused).empty())
            problems.push_back(name(unit) + " has no approach cell a hero can stand on: " + refused);
        else if (!open.count(unit))
        {
            std::string cells;
            for (const Engine::cPoint& cell : m_game.approachCells(unit))
                cells += (cells.empty() ? "" : ", ") + cellText(cell);
            problems.push_back(name(unit) + " cannot be reached" + from + " (approach cell " + cells + ")");
        }
    }
    // What a mill or plant makes is fetched from where it lies, not from the building's approach.
    for (const auto& entry : m_game.getUnits())
    {
        const int resource = heapResource(entry.second);
        if (resource < 0)
            continue;
        const Engine::cVector2 place = m_game.productPos(*entry.second);
        Engine::cPoint closest = kNoCell;
        if (!m_game.planRouteToPlace(place, m_start, closest).path)
            problems.push_back(name(entry.second) + " makes " +
                               Engine::toUtf8(GameConfig::instance().resourceNames().nameOf(resource)) +
                               " that lies at cell " + cellText(m_game.posToCell(place)) +
                               ", which no hero reaches" + from);
    }
    for (const LevelGoal& goal : m_game.getLevelGoals())
    {
        const cUnit::Ptr target = goal.target.lock();
        // Openable targets were judged in the loop above; a goal whose unit is gone is skipped.
        if (!target || isOpenable(target) || reaches(target))
            continue;
        std::string cells;
        for (const Engine::cPoint& cell : m_game.approachCells(target))
            cells += (cells.empty() ? "" : ", ") + cellText(cell);
        problems.push_back("the goal's unit " + name(target) + " cannot be reached" + from +
                           " (approach cell " + cells + ")");
    }
    findShutWays(open, problems);
    // findShutWays leaves the grid with one barrier kept standing; this puts every reachable unit
    // back open.
    openReachable(nullptr);
    return problems;
}

std::set<cUnit::Ptr> LevelReachCheck::openReachable(const cUnit::Ptr& kept)
{
    GridPathFinder& grid = m_game.getOccupancy();
    // Each call starts from the level's saved flags, not from what the previous call opened; the
    // kept unit's cells are blocked even where they start free.
    for (const auto& [cell, flags] : m_startCells)
        grid.setCellFlags(cell, flags);
    if (kept && kept->getFreeCells())
        for (const auto& cell : *kept->getFreeCells())
            grid.setCellFlags(cell.second, kCellBlocked);
    grid.reset();
    // What the heroes reach opens, and may open the way to more.
    std::set<cUnit::Ptr> open;
    // Each pass opens every unit a route now reaches; updateUnitCells frees its cells, which can
    // make others reachable, and a pass that opens none ends the loop, so there is at most one
    // pass more than there are openable units.
    for (bool opened = true; opened;)
    {
        opened = false;
        for (const cUnit::Ptr& unit : m_openable)
            if (unit != kept && !open.count(unit) && reaches(unit))
            {
                m_game.updateUnitCells(unit, true);
                open.insert(unit);
                opened = true;
            }
    }
    return open;
}

std::vector<cUnit::Ptr> LevelReachCheck::reachedGoals(const std::set<cUnit::Ptr>& open)
{
    std::vector<cUnit::Ptr> reached;
    for (const LevelGoal& goal : m_game.getLevelGoals())
    {
        const cUnit::Ptr target = goal.target.lock();
        // An openable target counts as reached when opened; any other is asked of the route
        // search, so the grid must still be as the openReachable call behind `open` left it.
        if (target && (isOpenable(target) ? open.count(target) > 0 : reaches(target)))
            reached.push_back(target);
    }
    return reached;
}

void LevelReachCheck::findShutWays(const std::set<cUnit::Ptr>& open, std::vector<std::string>& problems)
{
    // A level without goals of clearing barriers has no row about it to tick.
    std::set<cUnit::Ptr> withGoal;
    bool clearing = false;
    for (const LevelGoal& goal : m_game.getLevelGoals())
    {
        withGoal.insert(goal.target.lock());
        // Only a goal of kind 2 turns this check on.
        clearing = clearing || goal.kind == 2;
    }
    if (!clearing)
        return;
    // The grid is still as run's openReachable(nullptr) left it, with all ways open.
    const std::vector<cUnit::Ptr> reached = reachedGoals(open);
    for (const cUnit::Ptr& unit : m_openable)
    {
        // A flood is drained by its pumping station, not cleared; one the heroes never reach is
        // told above.
        if (withGoal.count(unit) || !open.count(unit) || unit->typeName == L"BarrierFlood" ||
            !GameConfig::instance().isOfCategory(unit->getTypeId(), UnitCategory::barrier))
            continue;
        // Reopens everything but this barrier and asks which goals are still reached; a goal
        // reached before but not now lies only past it.
        const std::vector<cUnit::Ptr> past = reachedGoals(openReachable(unit));
        std::string shut;
        size_t count = 0;
        for (const cUnit::Ptr& target : reached)
            if (std::find(past.begin(), past.end(), target) == past.end())
                shut += (count++ ? ", " : "") + name(target);
        if (count)
            problems.push_back(
                name(unit) + " has no goal, yet the way to the " +
                (count == 1 ? "goal's unit " : "goals' units ") + shut +
                " leads past it: without a goal of its own, the goal row of clearing the way can be "
                "ticked while it stands");
    }
}
