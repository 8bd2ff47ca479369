// LevelModel: reading the level: its units, their rules, its grid, goals and quakes.
#include "tools/levelplay/LevelModel.h"

#include "engine/core/StringUtils.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/UnitTypeInfo.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace LevelPlay
{

namespace
{

// Sums each item count into the slot for its resource id; ids outside 0 to kKinds-1 are dropped,
// and repeated ids add up, so items {2:3, 2:4} give amounts[2] = 7 and zero elsewhere.
LevelModel::Amounts amountsOf(const cGameResources& resources)
{
    LevelModel::Amounts amounts{};
    for (const auto& [id, count] : resources.getItems())
        if (id >= 0 && id < LevelModel::kKinds)
            amounts[static_cast<size_t>(id)] += count;
    return amounts;
}

// Builds a mask with bit k set for each kind whose amount is positive; amounts {0, 5, 0, 2} give
// bits 1 and 3, that is 10, while zero or negative amounts leave their bit clear.
unsigned kindsOf(const LevelModel::Amounts& amounts)
{
    unsigned kinds = 0;
    for (int kind = 0; kind < LevelModel::kKinds; ++kind)
        if (amounts[static_cast<size_t>(kind)] > 0)
            kinds |= 1u << kind;
    return kinds;
}

// Turns one level's info into a Step. It keeps the kind masks of inputs, outputs and automatic
// outputs beside the amounts, so later checks can test which kinds are involved without walking
// the arrays again.
LevelModel::Step stepOf(const UnitLevelInfo& info, int freeCell)
{
    LevelModel::Step step;
    step.upIn = amountsOf(info.upIn);
    step.resIn = amountsOf(info.resIn);
    step.resOut = amountsOf(info.resOut);
    step.autoResOut = amountsOf(info.autoResOut);
    step.repairRes = amountsOf(info.repairRes);
    step.freeCell = freeCell;
    step.inKinds = kindsOf(step.resIn);
    step.outKinds = kindsOf(step.resOut);
    step.autoKinds = kindsOf(step.autoResOut);
    return step;
}

// The table is tried in order and the first category that matches wins, so a type in several
// categories takes the earliest role. A barrier whose type is named BarrierFlood becomes Flood.
// When nothing matches it returns false and leaves role untouched.
bool roleOf(GameConfig& config, const cUnit& unit, LevelModel::Role& role)
{
    using Role = LevelModel::Role;
    const int type = unit.getTypeId();
    const std::pair<const wchar_t*, Role> categories[] = {
        {UnitCategory::resource, Role::Pile}, {UnitCategory::mill, Role::Mill},
        {UnitCategory::plant, Role::Plant},   {UnitCategory::barrier, Role::Barrier},
        {UnitCategory::road, Role::Road},     {UnitCategory::barrierroad, Role::Road},
        {UnitCategory::quest, Role::Quest},   {UnitCategory::animal, Role::Animal},
        {UnitCategory::base, Role::Base},     {UnitCategory::service, Role::Hospital}};
    for (const auto& [category, which] : categories)
        if (config.isOfCategory(type, category))
        {
            role = which;
            if (which == Role::Barrier && unit.typeName == L"BarrierFlood")
                role = Role::Flood;
            return true;
        }
    return false;
}

} // namespace

// The order of the reads matters. readParts uses the width, height, blocked cells and start cell
// set by readGrid, and readGoalsAndCataclysms uses the parts and their start flags.
LevelModel::LevelModel(Game& game)
{
    GameConfig& config = GameConfig::instance();
    for (int kind = 0; kind < kKinds; ++kind)
        m_resourceNames.push_back(config.resourceNames().nameOf(kind));
    m_autoProduceTime = game.getAutoProduceTime();
    readGrid(game);
    readParts(game);
    readGoalsAndCataclysms(game);
}

void LevelModel::readGrid(Game& game)
{
    GridPathFinder& grid = game.getOccupancy();
    m_width = grid.getWidth();
    m_height = grid.getHeight();
    // Cells are stored column by column at index x * m_height + y, so with height 10 the cell (3,
    // 4) is index 34. Every cell starts blocked and is then set from its occupancy flag.
    m_blocked.assign(static_cast<size_t>(m_width * m_height), 1);
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            m_blocked[static_cast<size_t>(x * m_height + y)] =
                (grid.getCellFlags(Engine::cPoint(x, y)) & kCellBlocked) ? 1 : 0;
    // Without a base, or with a base outside the grid, m_startCell keeps its earlier value. The
    // search in readParts runs only when that value is not negative.
    if (const cUnit::Ptr base = game.getBase())
    {
        const Engine::cPoint cell = base->getCell();
        if (grid.inside(cell))
            m_startCell = cell.x * m_height + cell.y;
    }
}

void LevelModel::readParts(Game& game)
{
    GameConfig& config = GameConfig::instance();
    const auto fireType = config.getFakeFireBarrier();
    for (const auto& entry : game.getUnits())
    {
        const cUnit::Ptr& unit = entry.second;
        Role role;
        // Units that are removed, have no role or have no type info are skipped, so they get no
        // index in m_parts.
        if (unit->isRemoved() || !roleOf(config, *unit, role))
            continue;
        const auto type = unit->getTypeInfo();
        if (!type)
            continue;
        Part part;
        part.unit = unit;
        part.type = Engine::toUtf8(unit->typeName);
        part.role = role;
        for (int level = 0; level < type->levelCount(); ++level)
            part.steps.push_back(stepOf(*unit->getLevelInfo(level), type->levelInfo(level)->freeCell));
        part.lastLevel = type->levelCount() - 1;
        part.maxLevel = unit->getMaxLevel();
        // Fire costs come from the unit's first fire level, or else from level 0 of the fake fire
        // barrier type. When neither exists, fireIn and fireOut keep their starting values.
        const boost::shared_ptr<UnitLevelInfo> fire =
            !unit->fireLevels.empty()
                ? unit->fireLevels.front()
                : (fireType ? fireType->levelInfo(0) : boost::shared_ptr<UnitLevelInfo>());
        if (fire)
        {
            part.fireIn = amountsOf(fire->resIn);
            part.fireOut = amountsOf(fire->resOut);
        }
        part.pile = amountsOf(unit->resources);
        part.pileKinds = kindsOf(part.pile);
        part.regenerating = role == Role::Pile && unit->fallingDelay > 0.0f;
        part.appearOn = unit->getAppearOnCataclysm();
        part.disappearOn = unit->getDisappearOnCataclysm();
        part.trigger = unit->getTriggerCataclysm();
        part.pipeStation = unit->typeName == L"PipeStation";
        part.hospitalType = type->bringToTypeId;
        // Cells freed by a barrier, road or flood are recorded for that part and marked open in
        // m_blocked, so the distance search below goes through them as if already cleared. Cells
        // off the grid are ignored.
        if (unit->getFreeCells() && (role == Role::Barrier || role == Role::Road || role == Role::Flood))
            for (const auto& cell : *unit->getFreeCells())
                if (cell.second.x >= 0 && cell.second.x < m_width && cell.second.y >= 0 &&
                    cell.second.y < m_height)
                {
                    const int index = cell.second.x * m_height + cell.second.y;
                    part.cells.push_back(index);
                    m_blocked[static_cast<size_t>(index)] = 0;
                }
        // The route search ends on an approach cell, or on a reached cell less than two cells
        // from it: one of the nine cells around it.
        for (const Engine::cPoint& approach : game.approachCells(unit))
        {
            if (approach.x * m_height + approach.y == m_startCell)
                part.atStart = true;
            // near gathers the 3 by 3 block around every approach cell, clipped at the grid edges.
            // Blocks of nearby approach cells can overlap, so an index may appear more than once.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                {
                    const int x = approach.x + dx;
                    const int y = approach.y + dy;
                    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
                        part.near.push_back(x * m_height + y);
                }
        }

        uint8_t flags = 0;
        if (part.appearOn != -1 && unit->getState() == eUnitState::hidden)
            flags |= Hidden;
        if (unit->inFire)
            flags |= Burning;
        if (unit->isDamaged)
            flags |= Damaged;
        if (unit->targetReached)
            flags |= Reached;
        // The index pushed here is the one this part gets in m_parts, because the part is appended
        // only below.
        if (!part.cells.empty())
            m_openers.push_back(static_cast<int>(m_parts.size()));
        // This check comes before the writes into m_start, so the level and flags arrays are never
        // written past kMostParts entries. The level is clamped to 0 to 255 to fit its byte.
        if (m_parts.size() >= kMostParts)
            throw std::runtime_error("the level has more than " + std::to_string(kMostParts) +
                                     " units its play can change");
        m_start.level[m_parts.size()] = static_cast<uint8_t>(std::clamp(unit->getLevel(), 0, 255));
        m_start.flags[m_parts.size()] = flags;
        m_parts.push_back(part);
        m_start.count = m_parts.size();
    }
    m_start.stock = amountsOf(game.getResources());

    // Steps from the base over the field with every way open, for the order "farthest first".
    std::vector<int> steps(m_blocked.size(), -1);
    std::deque<int> queue;
    if (m_startCell >= 0)
    {
        steps[static_cast<size_t>(m_startCell)] = 0;
        queue.push_back(m_startCell);
    }
    while (!queue.empty())
    {
        const int cell = queue.front();
        queue.pop_front();
        forEachNeighbour(cell,
                         [&](int next)
                         {
                             // A cell is queued at most once: either when its step count is
                             // already set or when it is blocked, the neighbour is left alone.
                             if (steps[static_cast<size_t>(next)] != -1 ||
                                 m_blocked[static_cast<size_t>(next)])
                                 return;
                             steps[static_cast<size_t>(next)] = steps[static_cast<size_t>(cell)] + 1;
                             queue.push_back(next);
                         });
    }
    // A part's distance becomes the smallest step count among its reached near cells. If none of
    // them was reached, it keeps its starting value.
    for (Part& part : m_parts)
        for (int cell : part.near)
        {
            const int distance = steps[static_cast<size_t>(cell)];
            if (distance >= 0 && (part.distance < 0 || distance < part.distance))
                part.distance = distance;
        }
}

void LevelModel::readGoalsAndCataclysms(Game& game)
{
    for (const LevelGoal& goal : game.getLevelGoals())
    {
        const cUnit::Ptr target = goal.target.lock();
        // Every part whose unit is the goal's target gets a goal along with that unit's target
        // level. A goal whose target no longer exists adds nothing.
        for (size_t i = 0; target && i < m_parts.size(); ++i)
            if (m_parts[i].unit == target)
                m_goals.push_back(Goal{goal.kind, static_cast<int>(i), target->getTargetLevel()});
    }
    for (const CataclysmInfo& info : game.getCataclysms())
        m_cataclysms.push_back(Cataclysm{info.StartTime, info.Duration});
    // A cataclysm has struck when nothing it brings or takes away waits for it any more.
    for (size_t i = 0; i < m_cataclysms.size() && i < 32; ++i)
    {
        bool waiting = false;
        for (size_t p = 0; p < m_parts.size(); ++p)
        {
            const Part& part = m_parts[p];
            if (part.appearOn == static_cast<int>(i) && (m_start.flags[p] & Hidden))
                waiting = true;
            if (part.disappearOn == static_cast<int>(i))
                waiting = true;
        }
        if (!waiting)
            m_start.fired |= 1u << i;
    }
}

} // namespace LevelPlay
