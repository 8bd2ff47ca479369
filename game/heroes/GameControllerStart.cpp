// GameController: whether a unit can be served now, and the chains the level starts without
// a hero goal (production, automatic production, falling units, animals, cataclysms).
#include "game/heroes/GameController.h"

#include "game/heroes/AutoProduceActionItem.h"
#include "game/heroes/BaseActionsItem.h"
#include "game/heroes/FallingUnitActionItem.h"
#include "game/heroes/LockUnitActionItem.h"
#include "game/heroes/ProduceActionItem.h"
#include "game/heroes/UnitStateActionItem.h"
#include "game/heroes/UnlockUnitActionItem.h"
#include "game/heroes/UpgradeActionItem.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/UnitTypeInfo.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

namespace
{

// False for an empty pointer, so callers may pass a unit without checking it first.
bool isOfCategory(const cUnit::Ptr& unit, const wchar_t* category)
{
    return unit && GameConfig::instance().isOfCategory(unit->getTypeId(), category);
}

// A unit raised by clicks that stands at the last level its type or its "MaxLevel" lets it
// reach: a click raises it no more (a damaged one is mended all the same).
bool isAtLastLevel(const cUnit::Ptr& unit)
{
    const auto type = unit->getTypeInfo();
    // Without type info the last level is 0. A MaxLevel of -1 sets no cap. With three levels and
    // MaxLevel 1, a unit at level 1 already counts as at its last level.
    const int lastLevel = type ? type->levelCount() - 1 : 0;
    return unit->getLevel() >= lastLevel ||
           (unit->getMaxLevel() != -1 && unit->getLevel() >= unit->getMaxLevel());
}

// Plain idle and the fire, after-fire and damage idle states all count as free to be served here.
bool isIdleForService(eUnitState state)
{
    return state == eUnitState::idle || state == eUnitState::fireIdle || state == eUnitState::afterFire ||
           state == eUnitState::damageIdle;
}

} // namespace

// Order matters. Hero, attach, ambient and flood units are never ordered, even while burning. Fire
// or damage then makes any other unit orderable before its level info is looked at. An empty
// pointer counts as never ordered.
bool GameController::isNeverOrdered(const cUnit::Ptr& unit)
{
    if (!unit || isOfCategory(unit, UnitCategory::hero) || isOfCategory(unit, UnitCategory::attach) ||
        isOfCategory(unit, UnitCategory::ambient) || unit->typeName == L"BarrierFlood")
        return true;
    // A fire is put out and damage mended whatever the unit.
    if (unit->inFire || unit->isDamaged)
        return false;
    const auto info = unit->getActiveLevelInfo();
    if (!info)
        return true;
    // The kinds `getUnitProblem` makes goals of; a building that makes nothing yet is raised.
    if (isOfCategory(unit, UnitCategory::mill) || isOfCategory(unit, UnitCategory::plant))
        return info->resOut.isEmpty() && isAtLastLevel(unit);
    if (isOfCategory(unit, UnitCategory::road) || isOfCategory(unit, UnitCategory::barrierroad) ||
        isOfCategory(unit, UnitCategory::quest))
        return isAtLastLevel(unit);
    // Any category not named above, with level info, is never ordered; barriers, resources,
    // animals and bonuses are, matching the branches getUnitProblem prices from resIn.
    return !isOfCategory(unit, UnitCategory::barrier) && !isOfCategory(unit, UnitCategory::resource) &&
           !isOfCategory(unit, UnitCategory::animal) && !isOfCategory(unit, UnitCategory::bonus);
}

// Checks run category, state, taken flag, then a route search. Each branch assigns `cost` before
// the search, so the caller knows the price even on a refusal. A mill with output and nothing
// attached returns NoProblem and leaves `cost` as passed.
UnitProblem GameController::getUnitProblem(cUnit::Ptr unit, cGameResources& cost, Engine::cPoint& blocked)
{
    if (isNeverOrdered(unit))
        return NotServiceable;
    if (!isIdleForService(unit->getState()))
        return Busy;
    if (unit->isTaken())
        return AlreadyTaken;
    const auto info = unit->getActiveLevelInfo();
    if (!info)
        return NotServiceable;
    // Fire is tested before damage, so a unit that is both is priced by resIn, not repairRes.
    if (unit->inFire)
    {
        cost.assign(info->resIn);
        return checkGoal(unit, cost, false, blocked);
    }
    if (unit->isDamaged)
    {
        cost.assign(info->repairRes);
        return checkGoal(unit, cost, false, blocked);
    }
    if (isOfCategory(unit, UnitCategory::mill))
    {
        if (info->resOut.isEmpty())
        {
            cost.assign(info->upIn);
            return checkUpgradeGoal(unit, cost, false, blocked);
        }
        if (unit->getAttached().empty())
            return NoProblem;
        // A producing mill is judged by the first unit lying at it: the answer and the cost are
        // that unit's, found by these same rules.
        return getUnitProblem(unit->getAttached().front(), cost, blocked);
    }
    if (isOfCategory(unit, UnitCategory::plant))
    {
        if (info->resOut.isEmpty())
        {
            cost.assign(info->upIn);
            return checkUpgradeGoal(unit, cost, false, blocked);
        }
        cost.assign(info->resIn);
        return checkGoal(unit, cost, false, blocked);
    }
    if (isOfCategory(unit, UnitCategory::barrier))
    {
        cost.assign(info->resIn);
        return checkGoal(unit, cost, false, blocked);
    }
    if (isOfCategory(unit, UnitCategory::road) || isOfCategory(unit, UnitCategory::barrierroad) ||
        isOfCategory(unit, UnitCategory::quest))
    {
        cost.assign(info->upIn);
        return checkUpgradeGoal(unit, cost, false, blocked);
    }
    if (isOfCategory(unit, UnitCategory::resource) || isOfCategory(unit, UnitCategory::animal) ||
        isOfCategory(unit, UnitCategory::bonus))
    {
        cost.assign(info->resIn);
        return checkGoal(unit, cost, false, blocked);
    }
    return NotServiceable;
}

// Route comes first, then stock, then hero. An unreachable unit reports NoRoute even when stock is
// short, and NoFreeHero only once both pass; the click code still queues it. `blocked` is written
// only on NoRoute, with the closest cell reached.
UnitProblem GameController::checkGoal(cUnit::Ptr unit, const cGameResources& cost, bool checkState,
                                      Engine::cPoint& blocked)
{
    if (checkState)
    {
        // This is stricter than getUnitProblem: only plain idle passes, not the fire or damage
        // idle states.
        if (unit->getState() != eUnitState::idle)
            return Busy;
        if (unit->isTaken())
            return AlreadyTaken;
    }
    Game* game = Game::instance();
    RoutePlan plan;
    Engine::cPoint closest = kNoCell;
    const cUnit::Ptr hero = game->chooseRouteForGoal(unit, closest, plan);
    if (!plan.path)
    {
        blocked = closest;
        return NoRoute;
    }
    if (!game->getResources().contains(cost))
        return NotEnoughResources;
    if (!hero)
        return NoFreeHero;
    return NoProblem;
}

UnitProblem GameController::checkUpgradeGoal(cUnit::Ptr unit, const cGameResources& cost, bool checkState,
                                             Engine::cPoint& blocked)
{
    if (checkState)
    {
        if (unit->getState() != eUnitState::idle)
            return Busy;
        if (unit->isTaken())
            return AlreadyTaken;
    }
    // A damaged unit at its last level passes, so its mending is still checked like any goal.
    if (!unit->isDamaged && isAtLastLevel(unit))
        return NotServiceable;
    return checkGoal(unit, cost, checkState, blocked);
}

void GameController::startProduction(cUnit::Ptr unit)
{
    startChain(boost::make_shared<ProduceActionItem>(unit));
}

void GameController::startAutoProduction()
{
    Game* game = Game::instance();
    // A level without an automatic production time has no automatic production: a period
    // of 0 would yield every frame.
    if (!(game->getAutoProduceTime() > 0.0f))
        return;
    // The item is kept in m_autoProductionItem. `started` is connected before startWithTime, so
    // the chain it starts is registered.
    auto item = boost::make_shared<AutoProduceActionItem>(cUnit::Ptr());
    m_autoProductionItem = item;
    item->started.connect(boost::bind(&GameController::registerChain, this, boost::placeholders::_1));
    item->startWithTime(game->getAutoProduceTime());
}

void GameController::dropUnit(cUnit::Ptr unit, float, float delay)
{
    // The unit is hidden before the chain runs. The chain then keeps it locked as falling, holds
    // it hidden for `delay`, lets it fall and unlocks it.
    unit->setState(eUnitState::hidden, -1);
    auto chain = boost::make_shared<BaseActionsItem>();
    chain->add(boost::make_shared<LockUnitActionItem>(unit, static_cast<int>(eUnitState::falling)));
    chain->add(boost::make_shared<UnitStateActionItem>(unit, eUnitState::hidden, delay));
    chain->add(boost::make_shared<FallingUnitActionItem>(unit));
    chain->add(boost::make_shared<UnlockUnitActionItem>(unit));
    startChain(chain);
}

void GameController::startAnimalUpgrades()
{
    Game* game = Game::instance();
    const int animal = GameConfig::instance().getCategoryId(UnitCategory::animal);
    // All animals are gathered before any chain starts, so the walk over the category map ends
    // before chains and state changes run.
    std::vector<cUnit::Ptr> animals;
    const auto range = game->getUnitsByCategory().equal_range(animal);
    for (auto it = range.first; it != range.second; ++it)
        animals.push_back(it->second);
    for (const cUnit::Ptr& unit : animals)
    {
        startChain(boost::make_shared<UpgradeActionItem>(cUnit::Ptr(), unit, cUnit::Ptr()));
        unit->setState(eUnitState::idle, -1);
    }
}

void GameController::scheduleCataclysms()
{
    // Only records whose StartTime is not -1 are scheduled. Each is passed its index in the full
    // list, so skipped records leave gaps in those indices.
    const std::vector<CataclysmInfo> records = Game::instance()->getCataclysms();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].StartTime != -1)
            startCataclysm(static_cast<float>(records[i].StartTime), static_cast<int>(i));
}
