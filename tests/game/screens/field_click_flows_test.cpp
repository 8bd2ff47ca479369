// Shipped levels played as a player plays them, the briefing skipped with its button and every
// click a press of the scripted mouse where the unit is drawn: a refused click's red arrow stands
// on what the player sees in the way, and what a building makes is fetched with a click on it.
#include "engine/ui/cTextStyleButton.h"
#include "game/heroes/GameController.h"
#include "game/heroes/Goal.h"
#include "game/hud/cPointerView.h"
#include "game/hud/cUnitView.h"
#include "game/screens/BriefState.h"
#include "game/world/UnitCategories.h"
#include "tests/game/screens/frontend_test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace GameTest;

namespace
{

class FieldClickFlows : public ::testing::Test
{
protected:
    ~FieldClickFlows() override { CGameEngine::instance().setLevelPath(L""); }

    // The level begun as a player begins it: its opening briefing skipped with its button.
    Game& begin(const wchar_t* level)
    {
        front.fixture.startProfile();
        CGameEngine& engine = CGameEngine::instance();
        CPlayState& play = CPlayState::instance();
        engine.setLevelPath(level);
        engine.ChangeState(&play);
        EXPECT_TRUE(playUntil([&] { return engine.topState() == &BriefState::instance(); }, 30.0f));
        front.click(BriefState::instance().getBriefing().getForwardButton());
        EXPECT_TRUE(playUntil([&] { return engine.topState() == &play && play.isRunning(); }, 5.0f));
        return *play.getGame();
    }

    static cUnit::Ptr unit(const wchar_t* type) { return playedUnit(type); }

    // Runs frames of level time until `done` holds, for at most `seconds`.
    bool playUntil(const std::function<bool()>& done, float seconds, float dt = 0.05f)
    {
        return front.frameUntil(done, seconds, dt);
    }

    // The traces since the last call that say a click made no goal.
    std::vector<std::wstring> refusals()
    {
        std::vector<std::wstring> found;
        for (const std::wstring& line : front.takeTraces())
            if (line.find(L" makes no goal: ") != std::wstring::npos)
                found.push_back(line);
        return found;
    }

    FrontEnd front;
};

TEST_F(FieldClickFlows, TheRedArrowStandsOnAnObstacleOnTheField)
{
    // "Quillmoor reborn": the quake that throws rubble before the bridge strikes at 80 s. At 25 s
    // the way to the puppy is shut by the bridge still to be built and the fire beyond it.
    Game& game = begin(L"levels/n11.xml");
    const cUnit::Ptr puppy = unit(L"Puppy");
    const cUnit::Ptr bridge = unit(L"Bridge");
    const cUnit::Ptr rubble = unit(L"Rubble");
    ASSERT_TRUE(puppy && bridge && rubble);
    ASSERT_TRUE(playUntil([&] { return game.getLevelTime() >= 25.0f; }, 40.0f));
    ASSERT_FALSE(rubble->isOnField()) << "the rubble waits for the quake";

    refusals();
    front.click(puppy->getView());
    EXPECT_EQ(refusals(),
              std::vector<std::wstring>{L"Click on Puppy#1 makes no goal: no way there yet (told)\n"});
    const auto* arrow = static_cast<const cPointerView*>(game.getObstacleArrow());
    ASSERT_TRUE(arrow->isShown());
    const Engine::cPoint at = game.posToCell(arrow->basePoint);
    EXPECT_EQ(bridge->getFreeCells()->count(at.x * 1000 + at.y), 1u)
        << "the arrow points at cell " << at.x << ";" << at.y << ", not at the bridge still to be built";
}

TEST_F(FieldClickFlows, WhatTheMarketMakesIsFetchedWithAClickOnIt)
{
    // "Harbour fire": the market burns; put out, it makes coins at each turn of the production
    // clock and lays them before its door.
    Game& game = begin(L"levels/n29.xml");
    const cUnit::Ptr market = unit(L"Market");
    ASSERT_TRUE(market && market->inFire);
    front.click(market->getView());
    ASSERT_TRUE(playUntil([&] { return !market->inFire; }, 60.0f)) << "a hero puts the fire out";
    const auto heap = [&]
    {
        for (const cUnit::Ptr& attached : market->getAttached())
            if (GameConfig::instance().isOfCategory(attached->getTypeId(), UnitCategory::resource))
                return attached;
        return cUnit::Ptr();
    };
    ASSERT_TRUE(playUntil([&] { return heap() != nullptr; }, 40.0f)) << "the market makes coins";
    const cUnit::Ptr coins = heap();

    refusals();
    front.click(coins->getView());
    EXPECT_EQ(refusals(), std::vector<std::wstring>{});
    const auto& goals = game.getController().getPendingGoals();
    EXPECT_TRUE(std::any_of(goals.begin(), goals.end(),
                            [&](const auto& goal)
                            { return goal->getTarget() == coins || goal->getTarget() == market; }))
        << "the click queues the goal that fetches the coins";
    EXPECT_TRUE(playUntil([&] { return coins->isRemoved(); }, 60.0f)) << "a hero fetches them";
}

} // namespace
