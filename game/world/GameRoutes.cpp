// Game: routes to units for the goal planner, tools for the heroes, and hero parking.
#include "game/world/Game.h"

#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitTypeInfo.h"
#include "game/world/UnitView.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <set>

namespace
{

// A unit without approach routes is approached at its own position.
std::vector<UnitRoute> approachRoutes(const cUnit& target)
{
    // Returns a copy of the routes, and always at least one entry, so callers may iterate it
    // directly and findObstacle may take front() without a check.
    if (!target.cameOffsetRoutes.empty())
        return target.cameOffsetRoutes;
    return {UnitRoute()};
}

} // namespace

// Sums the straight distances between consecutive cells up to the next-to-last one. Example: cells
// (0,0), (3,4), (3,5) give 5, because the loop runs only for i = 1. A null, empty, one-cell or
// two-cell path gives 0.
float Game::pathLength(const boost::shared_ptr<CellPath>& route)
{
    if (!route || route->empty())
        return 0.0f;
    const CellPath& points = *route;
    float length = 0.0f;
    // The step into the last cell is not counted.
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const float dx = static_cast<float>(points[i].x - points[i - 1].x);
        const float dy = static_cast<float>(points[i].y - points[i - 1].y);
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

RoutePlan Game::planRouteToPlace(const Engine::cVector2& place, const Engine::cPoint& start,
                                 Engine::cPoint& closest)
{
    Engine::cPoint goal;
    Engine::cVector2 endOffset;
    posToCellAndOffset(place, goal, endOffset);
    auto path = boost::make_shared<CellPath>();
    const int result = m_occupancy.findPath(start, goal, *path, closest);
    if (result == GridPathFinder::StartIsGoal)
        return RoutePlan{path, endOffset, UnitRoute()};
    // Any other result gives a default plan whose null path callers read as no route.
    if (result != GridPathFinder::Solved && result != GridPathFinder::ClosestReached)
        return RoutePlan();
    // After Solved or ClosestReached, the offset is taken from the path's last cell, which may be
    // only the closest cell reached, so the walker still ends facing the place.
    if (!path->empty())
        endOffset = place - cellToPos(path->back());
    return RoutePlan{path, endOffset, UnitRoute()};
}

// Tries each approach route of the target. A route whose path is empty wins at once; otherwise the
// shortest path by pathLength wins. The same closest is passed to every attempt.
RoutePlan Game::planRoute(const cUnit::Ptr& target, const Engine::cPoint& start, Engine::cPoint& closest)
{
    std::vector<RoutePlan> candidates;
    for (const UnitRoute& route : approachRoutes(*target))
    {
        RoutePlan plan = planRouteToPlace(unitPos(target) + route.point, start, closest);
        if (!plan.path)
            continue;
        plan.route = route;
        // The walker stands on the approach already.
        if (plan.path->empty())
            return plan;
        candidates.push_back(plan);
    }
    if (candidates.empty())
        return RoutePlan();
    size_t best = 0;
    float bestLength = pathLength(candidates[0].path);
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const float length = pathLength(candidates[i].path);
        // The comparison is strict, so on a tie the earlier route is kept.
        if (length < bestLength)
        {
            best = i;
            bestLength = length;
        }
    }
    return candidates[best];
}

RoutePlan Game::findRoute(const cUnit::Ptr& walker, const cUnit::Ptr& target)
{
    Engine::cPoint start = walker->getCell();
    // A hero on its way home starts from where its view stands.
    if (walker->homeChain && walker->getUnitView())
        start = posToCell(walker->getUnitView()->getPosition());
    Engine::cPoint closest = kNoCell;
    const RoutePlan plan = planRoute(target, start, closest);
    // Written even when no route was found, which leaves the target with a default route.
    target->route = plan.route;
    return plan;
}

// Plans from the base's cell, then returns the first hero attached to the base. The hero is
// returned whether or not the plan holds a path, so callers must check plan.path themselves.
cUnit::Ptr Game::chooseRouteForGoal(const cUnit::Ptr& target, Engine::cPoint& closest, RoutePlan& plan)
{
    // Without a base nobody sets out, and no route leads anywhere.
    if (!m_base)
    {
        plan = RoutePlan();
        return {};
    }
    plan = planRoute(target, m_base->getCell(), closest);
    for (const cUnit::Ptr& unit : m_base->getAttached())
        if (isOfCategory(unit, UnitCategory::hero))
            return unit;
    return {};
}

// Returns the first unit of the type, in multimap order, that is not at level 0, is idle when
// idleOnly asks it, and has a route. A route that ends at the closest cell counts. On failure the
// path and offset are cleared.
cUnit::Ptr Game::routeToUnitOfType(int typeId, const Engine::cPoint& start, bool idleOnly,
                                   boost::shared_ptr<CellPath>& path, Engine::cVector2& endOffset)
{
    const auto range = m_unitsByType.equal_range(typeId);
    std::vector<cUnit::Ptr> units;
    for (auto it = range.first; it != range.second; ++it)
        units.push_back(it->second);
    for (const cUnit::Ptr& unit : units)
    {
        if ((idleOnly && unit->getState() != eUnitState::idle) || unit->getLevel() == 0)
            continue;
        Engine::cPoint closest = kNoCell;
        const RoutePlan plan = planRoute(unit, start, closest);
        if (plan.path)
        {
            path = plan.path;
            endOffset = plan.endOffset;
            return unit;
        }
    }
    path.reset();
    endOffset = Engine::cVector2();
    return {};
}

const Engine::cVector2 Game::kNoObstacle(-1000.0f, -1000.0f);

Engine::cVector2 Game::findObstacle(const cUnit::Ptr& target)
{
    if (!m_base)
        return kNoObstacle;
    const Engine::cPoint start = m_base->getCell();
    // Uses the ground grid rather than the occupancy grid that planning uses, so the path may run
    // through units that block the planner.
    const Engine::cPoint goal = posToCell(unitPos(target) + approachRoutes(*target).front().point);
    CellPath path;
    Engine::cPoint closest = kNoCell;
    const int result = m_ground.findPath(start, goal, path, closest);
    if (result == GridPathFinder::NoRoute || result == GridPathFinder::StartIsGoal)
        return kNoObstacle;
    // Heroes set out from inside the base: its own cells are never what blocks their way. A
    // unit not on the field yet (rubble a later quake throws, a crate still in the air) blocks
    // nothing the player can see, and the arrow must stand on what they can.
    std::set<int> covered;
    // Cells are keyed as x * 1000 + y, the same form the lookup below uses. Example: cell (12, 7)
    // gives 12007. Units at level 1 are skipped as well.
    for (const auto& entry : m_unitsByType)
    {
        const cUnit::Ptr& unit = entry.second;
        if (unit != m_base && unit->isOnField() && unit->getLevel() != 1 && unit->getFreeCells())
            for (const auto& cell : *unit->getFreeCells())
                covered.insert(cell.first);
    }
    // Cells are checked in path order, so the arrow marks the first covered cell along the way
    // from the base.
    for (const Engine::cPoint& cell : path)
        if (covered.count(cell.x * 1000 + cell.y))
            return cellToPos(cell);
    return kNoObstacle;
}

std::vector<Engine::cPoint> Game::approachCells(const cUnit::Ptr& target) const
{
    std::vector<Engine::cPoint> cells;
    // Gives one cell per approach route; the offsets within the cells are dropped.
    for (const UnitRoute& route : approachRoutes(*target))
    {
        Engine::cPoint cell;
        Engine::cVector2 offset;
        posToCellAndOffset(unitPos(target) + route.point, cell, offset);
        cells.push_back(cell);
    }
    return cells;
}

cUnit::Ptr Game::attachTool(const cUnit::Ptr& hero, const cUnit::Ptr& target)
{
    // A hero that already carries a tool keeps it, whatever the target.
    if (const cUnit::Ptr tool = hero->getAttachedOfType())
        return tool;
    GameConfig& config = GameConfig::instance();
    const auto targetType = target->getTypeInfo();
    int toolType = targetType ? targetType->attachTypeId : -1;
    // Fire takes precedence over damage. A mill above level 0 then gets the damaged-unit tool
    // regardless of both.
    if (target->inFire)
        toolType = config.getFakeFireBarrier()->attachTypeId;
    else if (target->isDamaged)
        toolType = config.getFakeDamagedUnit()->attachTypeId;
    if (isOfCategory(target, UnitCategory::mill) && target->getLevel() > 0)
        toolType = config.getFakeDamagedUnit()->attachTypeId;
    if (toolType == -1)
        return {};
    const cUnit::Ptr tool = addUnit(toolType, 0, -1, eUnitState::idle, 0.0f, Engine::cVector2(), {}, L"");
    hero->attach(tool);
    // Without a base the tool keeps the cell addUnit gave it.
    if (m_base)
        tool->setCell(m_base->getCell(), m_basePoint);
    return tool;
}

void Game::placeParkedHeroes()
{
    if (!m_base)
        return;
    GameConfig& config = GameConfig::instance();
    // The list is copied, and i counts heroes only. Example: five heroes get parking slots 0, 1,
    // 2, 3 and 3.
    const std::list<cUnit::Ptr> attached = m_base->getAttached();
    int i = 0;
    for (const cUnit::Ptr& unit : attached)
    {
        if (!isOfCategory(unit, UnitCategory::hero))
            continue;
        // A base keeps four parking points per level: heroes beyond the fourth share the last.
        unit->setCell(m_base->getCell(), config.getParkingOffset(m_base->getLevel(), std::min(i, 3)));
        ++i;
    }
}
