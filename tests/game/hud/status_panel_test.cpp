// The status panel over a loaded level: the medal marks as the clock passes the gold and the
// silver time, the counts flashing as resources come in, the goal rows (order, counts,
// effects, too many categories) and the goal arrows.
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cPyro.h"
#include "engine/ui/cTextLine.h"
#include "game/hud/cGoalArrow.h"
#include "game/hud/cStatusPanel.h"
#include "tests/game/hud/hud_test_tools.h"
#include "tests/game/screens/screen_test_tools.h"
#include "tests/game/world/game_test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace GameTest;

namespace
{

cStatusPanel* makePanel(Game& game)
{
    // The panel is created on the play view before the level's goals are built, so the goal rows
    // it shows come from the level loaded just before; the second test that uses it again deletes
    // the old panel first.
    auto* panel = new cStatusPanel(getPlayView());
    panel->enable();
    game.buildLevelGoals();
    game.loadResourceTexts();
    return panel;
}

bool shown(const cStatusPanel& panel, const wchar_t* tag)
{
    // A tag the panel does not hold counts as hidden, the same as a control that exists but is not
    // shown.
    const Engine::cControl* view = panel.findControl(tag);
    return view && view->isShown();
}

// The panel's effects beyond its three templates: the copies it played.
size_t playedEffects(const cStatusPanel& panel)
{
    // Every cPyro child is counted, then three are taken off, so a panel holding only its three
    // template effects gives 0 and each copy it played adds one.
    size_t count = 0;
    for (const Engine::cControl* child : panel.getChildren())
        if (dynamic_cast<const Engine::cPyro*>(child))
            ++count;
    return count - 3;
}

std::string road(int x, const std::string& category, int level = 0)
{
    // A road at (x, 130) whose goal is level 1 of target type 1; with the default level 0 its goal
    // is open, and road(230, "clear", 1) gives a road already standing at its goal's level.
    return "<Unit Type=\"Road\" Position=\"" + std::to_string(x) + ";130\" Level=\"" + std::to_string(level) +
           "\" TargetType=\"1\" TargetLevel=\"1\" GoalCategory=\"" + category + "\"/>";
}

TEST(StatusPanel, TheMedalMarksFollowTheClockPastGoldAndSilver)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(
        960, GameFixture::levelXml(road(110, "roads"), "<MetaData GoldTime=\"60\" SilverTime=\"100\"/>"));
    cStatusPanel* panel = makePanel(game);
    EXPECT_EQ(panel->getMedalState(), -1) << "unset before the first frame";
    // One frame of 60 seconds brings the clock exactly to the gold time of 60.
    fixture.run(1, 60.0f);
    EXPECT_EQ(panel->getMedalState(), 0) << "exactly at the gold time";
    EXPECT_EQ(panel->getTimeText(), L"01:00");
    EXPECT_TRUE(shown(*panel, L"PerfectGoldPicture"));
    EXPECT_TRUE(shown(*panel, L"PerfectSilverPicture"));
    auto* bar = panel->find<Engine::cProgressFloat>(L"TimeProgress");
    ASSERT_NE(bar, nullptr);
    // The bar's maximum is the silver time, 100, so one second of play is 1/100 of its length.
    EXPECT_FLOAT_EQ(bar->getMaxValue(), 100.0f);
    // The gold mark sits on the bar at 60/100 of its length from the left end.
    const float left = bar->getPosition().x - bar->getSize().x * 0.5f;
    EXPECT_NEAR(panel->find<Engine::cView>(L"PerfectGoldPicture")->getPosition().x,
                left + 0.6f * bar->getSize().x, 0.01f);
    EXPECT_EQ(panel->find<Engine::cTextLine>(L"PerfectGoldTimeText")->getText(), L"01:00");
    EXPECT_EQ(panel->find<Engine::cTextLine>(L"PerfectSilverTimeText")->getText(), L"01:40");

    // The bar drains from its left end: its moving edge passes each mark at the mark's time.
    const auto markAt = [&](const wchar_t* tag) { return panel->find<Engine::cView>(tag)->getPosition().x; };
    // The x of the sprite's first two corners: the first is the edge that moves as the bar drains,
    // the second its other end.
    const auto fill = [&] { return std::pair(bar->getSprite().corners[0].x, bar->getSprite().corners[1].x); };

    // The medal goes in the frame the clock shows a second past its time, not before.
    fixture.run(1, 0.5f);
    // At 60.5 s the clock still reads 01:00, so the time text and the medal move only when a whole
    // second has passed.
    EXPECT_EQ(panel->getTimeText(), L"01:00");
    EXPECT_EQ(panel->getMedalState(), 0) << "the clock still shows the gold time";
    fixture.run(1, 0.5f);
    EXPECT_EQ(panel->getTimeText(), L"01:01");
    EXPECT_EQ(panel->getMedalState(), 1);
    EXPECT_FALSE(shown(*panel, L"PerfectGoldPicture")) << "a second past gold the gold mark goes";
    EXPECT_FALSE(shown(*panel, L"PerfectGoldTimeText"));
    EXPECT_TRUE(shown(*panel, L"PerfectSilverTimeText"));
    // At 61 s the edge has moved one second, width / 100, past the gold mark; 1.5 pixels of slack
    // allow for the frame's rounding.
    EXPECT_NEAR(fill().first, markAt(L"PerfectGoldPicture") + bar->getSize().x / 100.0f, 1.5f)
        << "the edge a second past the gold mark";
    // 39.5 more seconds bring the clock to 100.5 s, still showing 01:40, the silver time.
    fixture.run(1, 39.5f);
    EXPECT_EQ(panel->getTimeText(), L"01:40");
    EXPECT_EQ(panel->getMedalState(), 1) << "the clock still shows the silver time";
    fixture.run(1, 0.5f);
    EXPECT_EQ(panel->getTimeText(), L"01:41");
    EXPECT_EQ(panel->getMedalState(), 2);
    EXPECT_FALSE(shown(*panel, L"PerfectSilverPicture"));
    // At 101 s the value is 0 and the sprite has shrunk to nothing: both of its corners meet at
    // the silver mark.
    EXPECT_FLOAT_EQ(bar->getCurrentValue(), 0.0f) << "the bar is spent";
    EXPECT_FLOAT_EQ(fill().first, markAt(L"PerfectSilverPicture")) << "at the silver mark";
    EXPECT_FLOAT_EQ(fill().second, markAt(L"PerfectSilverPicture"));
}

TEST(StatusPanel, TheGoldAndSilverTimesStandApartOnTheClockPlateWhereverTheGoldMarkIs)
{
    // Silver a third above gold, as the shipped levels set them, and gold as close to silver as
    // the levels' rule lets it come (58 and 60 make silver 72.5): the gold time starts at its
    // mark, the two times never run together and both stay on the plate.
    const std::pair<int, int> times[] = {{45, 60}, {101, 135}, {58, 60}};
    // Each pair loads its own fixture and level, so no state carries over from one pair to the
    // next.
    for (const auto& [goldTime, silverTime] : times)
    {
        SCOPED_TRACE(std::to_string(goldTime) + " and " + std::to_string(silverTime));
        SilentEffects effects;
        GameFixture fixture;
        Game& game = fixture.load(
            963, GameFixture::levelXml(road(110, "roads"), "<MetaData GoldTime=\"" +
                                                               std::to_string(goldTime) + "\" SilverTime=\"" +
                                                               std::to_string(silverTime) + "\"/>"));
        cStatusPanel* panel = makePanel(game);
        // One frame of a second lays out the times while the medal is still gold.
        fixture.run(1, 1.0f);
        ASSERT_EQ(panel->getMedalState(), 0);
        auto* gold = panel->find<Engine::cTextLine>(L"PerfectGoldTimeText");
        auto* silver = panel->find<Engine::cTextLine>(L"PerfectSilverTimeText");
        const auto* plate = panel->find<Engine::cView>(L"ClockPlate");
        ASSERT_TRUE(gold && silver && plate);
        // Both texts must have width, otherwise the overlap check below would pass on empty boxes.
        ASSERT_GT(gold->getWidth(), 0.0f);
        ASSERT_GT(silver->getWidth(), 0.0f);
        // extent gives left, top, right and bottom, in that order, as the comparisons below use
        // them.
        const std::array<float, 4> g = HudTest::extent(*gold);
        const std::array<float, 4> s = HudTest::extent(*silver);
        // Two boxes are apart when one lies wholly left of, right of, above or below the other;
        // edges that only touch still count as apart.
        EXPECT_TRUE(g[2] <= s[0] || s[2] <= g[0] || g[3] <= s[1] || s[3] <= g[1]) << "the times overlap";
        EXPECT_FLOAT_EQ(g[0], panel->find<Engine::cView>(L"PerfectGoldPicture")->getPosition().x)
            << "the gold time starts at its mark";
        // The plate's corners come from its centre plus or minus half its size, the same as the
        // bar's ends.
        const Engine::cVector2 low = plate->getPosition() - plate->getSize() * 0.5f;
        const Engine::cVector2 high = plate->getPosition() + plate->getSize() * 0.5f;
        for (const auto& [name, box] : {std::pair{"gold", g}, std::pair{"silver", s}})
            EXPECT_TRUE(box[0] >= low.x && box[1] >= low.y && box[2] <= high.x && box[3] <= high.y)
                << "the " << name << " time leaves the plate";
    }
}

TEST(StatusPanel, ASilverTimeOfZeroPutsTheGoldMarkAtTheBarsEnd)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(
        961, GameFixture::levelXml(road(110, "roads"), "<MetaData GoldTime=\"0\" SilverTime=\"0\"/>"));
    cStatusPanel* panel = makePanel(game);
    // showMedal is called directly, with no frame run; a silver time of zero must not give a NaN
    // or an infinite position, and the mark goes to the bar's right end, its centre plus half its
    // width.
    panel->showMedal(0);
    const float x = panel->find<Engine::cView>(L"PerfectGoldPicture")->getPosition().x;
    auto* bar = panel->find<Engine::cProgressFloat>(L"TimeProgress");
    EXPECT_TRUE(std::isfinite(x));
    EXPECT_FLOAT_EQ(x, bar->getPosition().x + bar->getSize().x * 0.5f);
}

TEST(StatusPanel, TheGoldMarkAndItsTimeStandOnTheBarAtTheGoldTime)
{
    // Gold just short of silver: the gold mark and its time stand on the bar's line, the
    // silver time where the layout put it, on a line of its own above the bar.
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(
        966, GameFixture::levelXml(road(110, "roads"), "<MetaData GoldTime=\"58\" SilverTime=\"60\"/>"));
    cStatusPanel* panel = makePanel(game);
    auto* silver = panel->find<Engine::cTextLine>(L"PerfectSilverTimeText");
    ASSERT_NE(silver, nullptr);
    // The silver time's place is taken before the first frame, so the check at the end shows the
    // frame did not move it.
    const Engine::cVector2 silverPlace = silver->getPosition();
    fixture.run(1, 1.0f);
    ASSERT_EQ(panel->getMedalState(), 0);
    auto* bar = panel->find<Engine::cProgressFloat>(L"TimeProgress");
    auto* goldPicture = panel->find<Engine::cView>(L"PerfectGoldPicture");
    auto* gold = panel->find<Engine::cTextLine>(L"PerfectGoldTimeText");
    ASSERT_TRUE(bar && goldPicture && gold);
    // The level may set silver further from gold than the file does.
    const float silverTime = game.getSilverTime();
    ASSERT_GT(silverTime, 58.0f);
    // The right end minus the share of the bar past gold: if silver is 72.5, 58 / 72.5 = 0.8, so
    // the mark stands 0.2 × width left of the right end; at gold 60 of silver 100 this gives right
    // − 0.4 × width, the same point as left + 0.6 × width.
    const Engine::cVector2 mark(bar->getPosition().x + bar->getSize().x * 0.5f -
                                    (1.0f - 58.0f / silverTime) * bar->getSize().x,
                                bar->getPosition().y);
    EXPECT_NEAR(goldPicture->getPosition().x, mark.x, 0.01f);
    EXPECT_FLOAT_EQ(goldPicture->getPosition().y, mark.y) << "the mark on the bar's line";
    EXPECT_NEAR(gold->getPosition().x, mark.x, 0.01f) << "the gold time is not pushed aside";
    EXPECT_FLOAT_EQ(gold->getPosition().y, mark.y) << "the gold time on the bar's line";
    EXPECT_EQ(silver->getPosition(), silverPlace);
    EXPECT_EQ(gold->getText(), L"00:58");
}

TEST(StatusPanel, TheCountsFlashAsTheLevelGainsResources)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(967, GameFixture::levelXml(road(110, "roads")));
    cStatusPanel* panel = makePanel(game);
    // Children are counted before the gain, so each flash the gain adds shows up as one extra
    // child.
    const size_t before = panel->getChildren().size();
    cGameResources gained;
    gained.insert(resourceId(L"Money"), 3);
    gained.insert(resourceId(L"Brick"), 2);
    game.showFlyingIconText(Engine::cVector2(100.0f, 200.0f), gained);
    std::vector<Engine::cVector2> flashes;
    // Only shown effects are taken, and the task and subtask effects are left out by pointer, so
    // what remains are the flashes played for this gain.
    for (const Engine::cControl* child : panel->getChildren())
        if (const auto* effect = dynamic_cast<const Engine::cPyro*>(child);
            effect && effect != panel->getTaskEffect() && effect != panel->getSubTaskEffect() &&
            effect->isShown())
            flashes.push_back(effect->getEmitterPosition());
    ASSERT_EQ(panel->getChildren().size(), before + 2) << "one flash per resource gained";
    const auto* resources = panel->find<Engine::cForm>(L"Resources");
    ASSERT_NE(resources, nullptr);
    const Engine::cVector2 money = resources->find<Engine::cTextLine>(L"MoneyCount")->getPosition();
    const Engine::cVector2 brick = resources->find<Engine::cTextLine>(L"BrickCount")->getPosition();
    // Each flash's emitter stands exactly on the position of its resource's count text.
    EXPECT_NE(std::find(flashes.begin(), flashes.end(), money), flashes.end()) << "over the Money count";
    EXPECT_NE(std::find(flashes.begin(), flashes.end(), brick), flashes.end()) << "over the Brick count";

    // Nothing gained, nothing flashes.
    game.showFlyingIconText(Engine::cVector2(100.0f, 200.0f), cGameResources());
    // An empty gain adds no child; the count stays at before + 2.
    EXPECT_EQ(panel->getChildren().size(), before + 2);
}

TEST(StatusPanel, GoalRowsCountEachCategoryInByteOrderAndCelebrateChanges)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(962, GameFixture::levelXml(road(110, "works") + road(150, "works") +
                                                         road(190, "clear") + road(230, "clear", 1)));
    cStatusPanel* panel = makePanel(game);
    // Categories are ordered by their bytes, so "clear" takes row 0 and "works" row 1, whatever
    // the order of the units in the file.
    ASSERT_EQ(panel->getRowCategories(), (std::vector<std::string>{"clear", "works"}));
    EXPECT_EQ(playedEffects(*panel), 0u) << "the first update of a level plays nothing";
    Engine::cForm* clear = panel->getRows()[0];
    EXPECT_TRUE(clear->isShown());
    EXPECT_EQ(clear->find<Engine::cTextLine>(L"Desc")->getText(), L"Clear the way");
    // The "clear" row's count reads 1, and its Ready mark stays hidden while one of its roads is
    // still open.
    EXPECT_EQ(clear->find<Engine::cTextLine>(L"Text")->getText(), L"1");
    EXPECT_FALSE(clear->find<Engine::cView>(L"Ready")->isShown());
    EXPECT_FALSE(panel->getRows()[2]->isShown()) << "rows past the categories stay hidden";
    // The second row stands one step below the first.
    EXPECT_FLOAT_EQ(panel->getRows()[1]->getPosition().y - clear->getPosition().y, 32.0f);

    std::vector<cUnit::Ptr> works;
    // The map's type keys are ignored; only the units whose category is "works" are kept.
    for (const auto& [type, unit] : game.getUnits())
        if (unit->goalCategory == "works")
            works.push_back(unit);
    ASSERT_EQ(works.size(), 2u);
    works[0]->setLevelAndState(1, eUnitState::idle, true);
    // The panel sees the change only through the level's check; raising the unit alone plays
    // nothing.
    game.checkLevelGoals();
    EXPECT_EQ(playedEffects(*panel), 1u) << "a count that went down: the small effect";
    EXPECT_EQ(panel->getGoalRows()[1].done, 1);
    works[1]->setLevelAndState(1, eUnitState::idle, true);
    game.checkLevelGoals();
    EXPECT_EQ(playedEffects(*panel), 2u) << "the category is complete: the task effect";
    EXPECT_TRUE(panel->getRows()[1]->find<Engine::cView>(L"Ready")->isShown());
    // A third check finds the counts as they were, so no effect is added.
    game.checkLevelGoals();
    EXPECT_EQ(playedEffects(*panel), 2u) << "no change, no effect";
}

TEST(StatusPanel, MoreCategoriesThanRowsShowTheFirstAndAnEmptyCategoryStopsTheRows)
{
    SilentEffects effects;
    GameFixture fixture;
    std::string units;
    for (int i = 0; i < 8; ++i)
        units += road(110 + 40 * i, "c" + std::to_string(i));
    Game& game = fixture.load(963, GameFixture::levelXml(units));
    cStatusPanel* panel = makePanel(game);
    EXPECT_EQ(panel->getRowCategories().size(), panel->getRows().size());

    // "" sorts before "roads" in byte order, so the empty category comes first and stops the rows:
    // no category is shown and even row 0 stays hidden.
    Game& other = fixture.load(964, GameFixture::levelXml(road(110, "roads") + road(150, "")));
    // The first panel is deleted before a panel is made for the other level.
    delete panel;
    panel = makePanel(other);
    EXPECT_TRUE(panel->getRowCategories().empty());
    EXPECT_FALSE(panel->getRows()[0]->isShown());
}

TEST(StatusPanel, HoveringARowPointsAtItsOpenGoalsUntilTheyAreReached)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(965, GameFixture::levelXml(road(110, "roads") + road(150, "roads") +
                                                         road(190, "roads", 1) + road(230, "clear")));
    cStatusPanel* panel = makePanel(game);
    // Rows are in byte order, "clear" then "roads", so row 1's button aims at the roads.
    Engine::cView* button = panel->getRows()[1]->find<Engine::cView>(L"AimButton");
    // A goal whose unit is not on the field yet (rubble a later quake throws) gets no arrow.
    std::vector<cUnit::Ptr> open;
    for (const auto& [type, unit] : game.getUnits())
        if (unit->goalCategory == "roads" && unit->getLevel() == 0)
            open.push_back(unit);
    ASSERT_EQ(open.size(), 2u);
    // One of the two open roads is hidden; the hover then points only at the road that is still
    // shown.
    open[0]->setState(eUnitState::hidden, -1);
    panel->onAimHover(button);
    EXPECT_EQ(cGoalArrow::arrows().size(), 1u) << "no arrow over bare ground";
    // Leaving clears the arrows, so the next hover starts from none.
    panel->onAimLeave(button);
    open[0]->setState(eUnitState::idle, -1);
    panel->onAimHover(button);
    ASSERT_EQ(cGoalArrow::arrows().size(), 2u)
        << "two open goals of the row's category; the done one gets none";
    for (const auto& [arrow, same] : cGoalArrow::arrows())
        EXPECT_EQ(arrow->getGoal()->goalCategory, "roads");

    for (const auto& [type, unit] : game.getUnits())
        if (unit->goalCategory == "roads")
            unit->setLevelAndState(1, eUnitState::idle, true);
    game.checkLevelGoals();
    EXPECT_EQ(cGoalArrow::arrows().size(), 2u) << "the level's check judges the goals, the work hides arrows";
    // Each call to hideReached removes the arrow of one reached goal, so two calls are needed for
    // the two roads.
    cGoalArrow::hideReached();
    EXPECT_EQ(cGoalArrow::arrows().size(), 1u) << "one arrow of a reached goal per call";
    cGoalArrow::hideReached();
    EXPECT_TRUE(cGoalArrow::arrows().empty());

    // Row 0 is "clear", with one open road and so one arrow.
    panel->onAimHover(panel->getRows()[0]->find<Engine::cView>(L"AimButton"));
    EXPECT_EQ(cGoalArrow::arrows().size(), 1u);
    // Leave is called with row 1's button, yet the arrow row 0 raised goes as well.
    panel->onAimLeave(button);
    EXPECT_TRUE(cGoalArrow::arrows().empty());
    // Arrows that were taken away are freed here, by the deferred deletion.
    Engine::cControl::deletePending();
}

TEST(StatusPanel, AnArrowKeepsToItsOwnGoalWhenTheGoalsAreBuiltAgainAndOutlivesItsLevel)
{
    SilentEffects effects;
    GameFixture fixture;
    Game& game = fixture.load(968, GameFixture::levelXml(road(110, "roads") + road(150, "roads")));
    cStatusPanel* panel = makePanel(game);
    panel->onAimHover(panel->getRows()[0]->find<Engine::cView>(L"AimButton"));
    ASSERT_EQ(cGoalArrow::arrows().size(), 2u);
    const auto targetOf = [](const cGoalArrow* arrow)
    {
        const LevelGoal* goal = arrow->getGoal();
        // The goal holds its unit by a weak pointer; a goal that is gone, or a unit that is gone,
        // gives an empty pointer.
        return goal ? goal->target.lock() : cUnit::Ptr();
    };
    // Each arrow's unit is recorded before the goals are built again, to compare with the units
    // after.
    std::map<const cGoalArrow*, cUnit::Ptr> pointedAt;
    for (const auto& [arrow, same] : cGoalArrow::arrows())
        pointedAt[arrow] = targetOf(arrow);

    // A goal of a type listed before the roads joins, and the list is built again: it grows
    // and its records move.
    const cUnit::Ptr rubble = game.addUnit(typeId(L"Rubble"), 0, -1, eUnitState::idle, 0.0f,
                                           Engine::cVector2(300.0f, 130.0f), {}, L"");
    // Target type 2 gives the rubble a goal of its own, so the list grows from two goals to three.
    rubble->setTargetType(2);
    game.buildLevelGoals();
    ASSERT_EQ(game.getLevelGoals().size(), 3u);
    for (const auto& [arrow, same] : cGoalArrow::arrows())
    {
        // Every arrow must be one recorded before; an arrow made by the rebuild would have no
        // entry here and would fail.
        ASSERT_TRUE(pointedAt[arrow]);
        EXPECT_EQ(targetOf(arrow), pointedAt[arrow]) << "each arrow still stands for its own road";
    }
    cGoalArrow::hideReached();
    EXPECT_EQ(cGoalArrow::arrows().size(), 2u) << "the rubble's goal, done or not, is none of theirs";

    // The level goes while the arrows stand: they no longer point at a goal, and go.
    fixture.newGame();
    for (const auto& [arrow, same] : cGoalArrow::arrows())
        EXPECT_EQ(arrow->getGoal(), nullptr);
    // One arrow goes per call even when its goal is gone, so two calls clear both.
    cGoalArrow::hideReached();
    cGoalArrow::hideReached();
    EXPECT_TRUE(cGoalArrow::arrows().empty());
    Engine::cControl::deletePending();
}

} // namespace
