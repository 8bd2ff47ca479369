// The play state over the game's data with the recording render device: the loading screen's
// frames, one level from its loading screen through the in-game menu to the results and back
// to the map, and the results of a level of no number.
#include "engine/core/StringUtils.h"
#include "engine/devices/cInput.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cMultiLineText.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextStyleButton.h"
#include "engine/ui/cView.h"
#include "game/hud/cStatusPanel.h"
#include "game/screens/CDialogState.h"
#include "game/screens/CMapState.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cLevelFinishPanel.h"
#include "game/screens/cLoadScreen.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoPanel.h"
#include "game/world/GameConfig.h"
#include "game/world/LevelLocation.h"
#include "platform/input/ScriptedInput.h"
#include "tests/game/screens/screen_test_tools.h"
#include "tests/game/world/game_test_tools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GameTest;

namespace
{

// Runs the play state and its screens frame by frame over the game's data. The checks cover what
// the loading screen preloads and draws, how a level runs under the in-game menu, and what the
// results show and store. Each test enters a level, steps whole frames with frame(), presses keys
// through key() and reaches the win through winLevel(). The states are engine-wide singletons, so
// the fixture's destructor empties the state stack and resets the engine for the next test. kLevel
// has a town hall carrying the briefing id "start" and one road of goal category "roads" with
// target level 1, timed at 30 seconds for gold and 60 for silver.
const std::string kLevel = GameFixture::levelXml(
    "<Unit Type=\"TownHall\" Position=\"50;50\" BreafId=\"start\"><FreeCells><Cell Pos=\"2;2\"/></FreeCells>"
    "<CameOffsetPoints><Route Pos=\"40;0\"/></CameOffsetPoints></Unit>"
    "<Unit Type=\"Road\" Position=\"150;130\" TargetType=\"1\" TargetLevel=\"1\" GoalCategory=\"roads\"/>",
    "<MetaData GoldTime=\"30\" SilverTime=\"60\"/>");

// One frame as the engine runs it: the enabled pass, the state's update, the deletions.
void frame(GameFixture& fixture, float dt)
{
    // Set before the update so the state's update runs with this frame's step.
    fixture.timer.frameTime = dt;
    // The enabled pass comes before the update, so a control that judges state here sees the clock
    // of the frame before; the medal test at the end depends on this order.
    Engine::cControl::enabledPass();
    CGameEngine::instance().Update();
    // Controls flagged for deletion during the update, such as a loading screen that has finished,
    // are freed only here, after the update.
    Engine::cControl::deletePending();
}

class PlayState : public ::testing::Test
{
protected:
    PlayState()
    {
        auto backend = std::make_unique<Platform::ScriptedInput>(false);
        // A raw pointer is kept so the tests can script keys after ownership moves into cInput; it
        // stays valid as long as input lives.
        script = backend.get();
        input = std::make_unique<Engine::cInput>(std::move(backend));
        // The first read acquires the devices.
        input->update();
        // The states' own lines; the screen's settling has a test of its own.
        CGameEngine::setTraceSink(
            [this](const std::wstring& line)
            {
                // Every other line is kept in order, so the tests can compare whole sequences of
                // state transitions.
                if (line != L"Screen settled\n")
                    traces.push_back(line);
            });
    }
    // Each state is a singleton shared by every test, so leaving one on the stack would carry this
    // test's level into the next.
    ~PlayState() override
    {
        CGameEngine& engine = CGameEngine::instance();
        while (engine.getStateCount())
            engine.PopState();
        // Runs only after the stack is empty, so no popped state outlives the shutdowns.
        engine.runShutdowns();
        engine.setLevelPath(L"");
        // Reset because the sink's lambda captures this, which dies with the fixture.
        CGameEngine::setTraceSink({});
    }
    // The player's profile on level 2, and the play state entered on the test's level 980.
    CPlayState& enterTestLevel()
    {
        fixture.startProfile();
        // The profile's current level decides the number the run is recorded under: the file is
        // n980, yet the run counts as level 2 in the traces, the stored medal "Level2" and the
        // best times.
        Engine::cProps::set<int>(L"CurrentLevel", 2);
        fixture.writeLevel(980, kLevel);
        CGameEngine::instance().setLevelPath(L"levels/n980.xml");
        CPlayState& play = CPlayState::instance();
        // ChangeState only starts the loading screen; the game exists only after the screen's
        // waiting frames, so callers step frames before they use it.
        CGameEngine::instance().ChangeState(&play);
        return play;
    }
    // The running level's goal reached: the finish runs, then the results come over the level.
    boost::shared_ptr<cLevelFinishPanel> winLevel(Game& game)
    {
        // Each unit of the goal category "roads" is raised to level 1, the road's target level,
        // which meets the level's goal.
        for (const auto& [type, unit] : game.getUnits())
            if (unit->goalCategory == "roads")
                unit->setLevelAndState(1, eUnitState::idle, true);
        EXPECT_TRUE(game.checkLevelGoals());
        // Up to 200 frames of 0.1 s, which is 20 s of clock, stopping as soon as a second state,
        // the results dialog, is pushed; if none comes, the panel returned may be empty and
        // callers assert on it.
        for (int i = 0; i < 200 && CGameEngine::instance().getStateCount() == 1; ++i)
            frame(fixture, 0.1f);
        return CDialogState<cLevelFinishPanel>::instance().getPanel();
    }
    void key(uint8_t code)
    {
        // Down and up before a single read, so the read sees one press.
        script->keyDown(code);
        script->keyUp(code);
        input->update();
    }

    SilentEffects effects;
    GameFixture fixture;
    Platform::ScriptedInput* script = nullptr;
    std::unique_ptr<Engine::cInput> input;
    std::vector<std::wstring> traces;
};

TEST_F(PlayState, TheLoadingScreenStartsTheLevelOnItsFifthFrameAndPreloadsThreeEntriesAFrame)
{
    // The start callback loads this file; nothing here enters the play state.
    fixture.writeLevel(981, kLevel);
    std::string log = "<ResLog>";
    // Seven entries: index 1 has no path, and Rubble and Other name no unit type of the level, so
    // Road_a, Road_b, Road_c and Road_d are the entries that can be preloaded.
    for (const char* path : {"fx/Road_a.xml", "", "fx/Rubble.xml", "fx/Road_b.xml", "fx/Road_c.xml",
                             "fx/Other.xml", "fx/Road_d.xml"})
        log += std::string("<Res") + (*path ? std::string(" Path=\"") + path + "\"" : std::string()) + "/>";
    log += "</ResLog>";
    Engine::writeWholeFile("res_log.xml", log.data(), log.size());
    for (const char* path : {"fx/road_a.xml", "fx/road_b.xml", "fx/road_c.xml", "fx/road_d.xml"})
        Engine::writeWholeFile(path, "<fx/>", 5);

    int started = 0;
    int loaded = 0;
    // The last argument is the number of entries handled per frame; loaded counts the calls made
    // when all entries are done.
    auto* screen = new cLoadScreen(
        "res_log.xml", [&] { ++loaded; }, 3);
    screen->setStartLevel(
        [&]
        {
            ++started;
            fixture.load(981, kLevel);
        });
    // While one screen exists, constructing a second throws a const char*.
    EXPECT_THROW(cLoadScreen("res_log.xml", {}, 3), const char*) << "one loading screen at a time";
    EXPECT_EQ(screen->getEntryCount(), 7u);
    EXPECT_FALSE(screen->getProgress()->isVisible()) << "no bar before the level starts";
    // Frames 1 to 4 are only drawn; the start callback runs on the fifth.
    for (int i = 1; i <= 4; ++i)
        frame(fixture, 0.02f);
    EXPECT_EQ(started, 0) << "four frames to be drawn";
    frame(fixture, 0.02f);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(screen->getProgress()->isVisible());
    const float full = screen->getProgress()->getMaxValue();

    // With three entries a frame, the next entry index goes 0 to 3 to 6. Road_a comes from entries
    // 0 to 2, and Road_b and Road_c from entries 3 to 5.
    const std::vector<uint32_t> next = {3, 6};
    for (uint32_t expected : next)
    {
        frame(fixture, 0.02f);
        EXPECT_EQ(screen->getNextEntry(), expected);
        EXPECT_EQ(loaded, 0);
    }
    // After two batches the bar stands at three sevenths of its maximum.
    EXPECT_FLOAT_EQ(screen->getProgress()->getCurrentValue(), 3.0f * full / 7.0f);
    EXPECT_EQ(screen->getPreloaded(),
              (std::vector<std::string>{"fx/Road_a.xml", "fx/Road_b.xml", "fx/Road_c.xml"}))
        << "entries without a path or naming no unit type of the level are skipped";
    // The third batch holds only entry 6, so it ends the list: the done callback runs once and the
    // screen is gone by the end of the frame.
    frame(fixture, 0.02f);
    EXPECT_EQ(loaded, 1) << "entries 0-2, 3-5 and 6: done in the third frame";
    EXPECT_EQ(cLoadScreen::instance(), nullptr) << "the screen deleted itself";
}

// The views the render pass would draw now: those of the loading screen and those of the play
// view, counted apart.
struct tDrawnViews
{
    int loadingScreen = 0;
    int level = 0;
};
// Each drawn view is counted once, under the nearest ancestor, or itself, that is the loading
// screen or the play view; views under neither are not counted.
tDrawnViews drawnViews(const Engine::cControl* playView)
{
    tDrawnViews drawn;
    Engine::cView::renderPass(
        [&](Engine::cView* view)
        {
            // The walk goes up through getParent() and ends at the root's null parent.
            for (const Engine::cControl* up = view; up; up = up->getParent())
                if (up == cLoadScreen::instance() || up == playView)
                {
                    ++(up == playView ? drawn.level : drawn.loadingScreen);
                    break;
                }
        });
    return drawn;
}

TEST_F(PlayState, TheLevelIsSetUpUnseenUnderTheLoadingScreenAndDrawnOnceTheScreenIsDone)
{
    CPlayState& play = enterTestLevel();
    // One check for each waiting frame, including the frame that starts the level.
    for (int i = 1; i <= cLoadScreen::WaitFrames; ++i)
    {
        frame(fixture, 0.02f);
        const tDrawnViews drawn = drawnViews(play.getView());
        EXPECT_GT(drawn.loadingScreen, 0) << i;
        // The screen covers the whole screen: a level drawn under it would cost a frame's
        // drawing that nobody sees.
        EXPECT_EQ(drawn.level, 0) << i;
    }
    ASSERT_NE(play.getGame(), nullptr) << "the level started on the fifth frame";
    // One frame past the start lets the screen finish its entries and delete itself.
    frame(fixture, 0.02f);
    ASSERT_TRUE(play.isRunning());
    const tDrawnViews drawn = drawnViews(play.getView());
    EXPECT_EQ(drawn.loadingScreen, 0);
    EXPECT_GT(drawn.level, 0) << "the level is shown once the screen is done";
}

TEST_F(PlayState, ALevelRunsFromItsLoadingScreenThroughTheMenuToTheResultsAndTheNextLevel)
{
    CPlayState& play = enterTestLevel();
    CGameEngine& engine = CGameEngine::instance();
    ASSERT_NE(cLoadScreen::instance(), nullptr);
    // Five frames start the level, and the sixth lets the loading screen finish.
    for (int i = 0; i < 6; ++i)
        frame(fixture, 0.02f);
    ASSERT_TRUE(play.isRunning());
    Game* game = play.getGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(cLoadScreen::instance(), nullptr);
    EXPECT_EQ(traces, (std::vector<std::wstring>{L"CPlayState Init\n", L"BriefState::Create()\n",
                                                 L"ModalTutorState::Create()\n",
                                                 L"Level 2 loaded from levels/n980.xml\n",
                                                 L"CPlayState Resume\n", L"Level clock 0\n"}))
        << "the level start asks for the briefing's and the tutorial message's views; the running level "
           "traces its clock";
    EXPECT_EQ(game->getUnits().count(typeId(L"hero")), 1u) << "the level starts at once: the heroes come";
    EXPECT_EQ(play.getBriefing().getStarted(), (std::vector<std::string>{"start"}));
    ASSERT_NE(play.getStatusPanel(), nullptr);
    EXPECT_EQ(play.getStatusPanel()->getRowCategories(), (std::vector<std::string>{"roads"}));

    // A whole second, so the clock has a value that the frames under the menu must leave
    // unchanged.
    frame(fixture, 1.0f);
    const float time = game->getLevelTime();
    EXPECT_GT(time, 0.0f);
    // Key code 1 is Escape.
    key(1);
    ASSERT_EQ(engine.getStateCount(), 2u) << "Escape opens the menu";
    EXPECT_TRUE(CDialogState<cGameMenu>::instance().getPanel()->isShown());
    // Two seconds of frames under the menu leave the clock where it stood.
    frame(fixture, 1.0f);
    frame(fixture, 1.0f);
    EXPECT_EQ(game->getLevelTime(), time) << "the clock stands under the menu";
    // Key code 28 is Return.
    key(28);
    EXPECT_EQ(engine.getStateCount(), 1u) << "Return closes it";
    frame(fixture, 1.0f);
    EXPECT_GT(game->getLevelTime(), time);

    const boost::shared_ptr<cLevelFinishPanel> results = winLevel(*game);
    ASSERT_EQ(engine.getStateCount(), 2u);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->isComplete());
    // The win comes a few seconds in, well under the 30-second gold time; medal 0 is gold.
    EXPECT_EQ(results->getShownMedal(), 0) << "within the gold time";
    EXPECT_TRUE(results->isNewBest()) << "faster than the level's own best time";
    EXPECT_EQ(results->find<Engine::cTextLine>(L"BestNameTextValue")->getText(), L"Tester");
    EXPECT_EQ(results->find<Engine::cTextLine>(L"TimeTextValue")->getText(),
              std::wstring(Engine::timeToString(game->getLevelTime())));
    EXPECT_TRUE(results->find<Engine::cView>(L"BestTimeTextValue")->isShown());

    traces.clear();
    // Clicked with no sender; the traces are cleared before the click so the check sees only the
    // transitions it causes.
    results->find<Engine::cButtonPrototype>(L"OkButton")->clickSignal(nullptr);
    EXPECT_EQ(traces, (std::vector<std::wstring>{L"CDialogState Cleanup\n", L"CPlayState Resume\n",
                                                 L"CPlayState Cleanup\n", L"CPlayState Pause\n",
                                                 L"CMapState Init\n", L"CMapState Resume\n"}))
        << "OK closes the results; the play state leaves the level for the map";
    // The current level moves on from 2 to 3, and the gold medal 0 is stored for level 2.
    EXPECT_EQ(Engine::cProps::get<int>(L"CurrentLevel"), 3);
    EXPECT_EQ(Engine::cProps::get<int>(L"Level2"), 0) << "gold";
    EXPECT_EQ(engine.newLevelIndex(), 2);
    EXPECT_EQ(BestTimes::instance().getBestTime(2).name, L"Tester");
}

TEST_F(PlayState, ALevelFileOfNoNumberShowsThePlayersTimeAndMedalAndNoBestTime)
{
    // The test's level from a file outside the data folder: it records nothing.
    fixture.startProfile();
    ::Test::TempDir copies;
    // The path is under a temporary folder outside the data folder, so the run has no level number
    // to record under.
    LevelLocation own;
    own.path = Engine::fromUtf8(copies.write("Own Street.xml", kLevel).generic_string());
    own.select();
    CPlayState& play = CPlayState::instance();
    CGameEngine::instance().ChangeState(&play);
    for (int i = 0; i < 6; ++i)
        frame(fixture, 0.02f);
    ASSERT_NE(play.getGame(), nullptr);
    // One 12-second frame makes the clock read 00:12 at the win, checked below.
    frame(fixture, 12.0f);
    const boost::shared_ptr<cLevelFinishPanel> results = winLevel(*play.getGame());
    ASSERT_TRUE(results && results->isComplete());
    EXPECT_EQ(results->getShownMedal(), 0);
    EXPECT_EQ(results->find<Engine::cTextLine>(L"TimeTextValue")->getText(), L"00:12");
    EXPECT_FALSE(results->isNewBest());
    // Each of the four best-time views exists on the panel but stays hidden.
    for (const wchar_t* tag :
         {L"BestTimeLabel", L"BestTimeTextValue", L"BestNameTextValue", L"BestNameLabel"})
    {
        const auto* view = results->find<Engine::cView>(tag);
        ASSERT_NE(view, nullptr) << Engine::toUtf8(tag);
        EXPECT_FALSE(view->isShown()) << Engine::toUtf8(tag) << ": no best time, no holder";
    }
}

// The status panel judges its medal in the frame's enabled pass, before the game's update moves
// the clock: a win in the frame that takes the clock past the gold time stores what the results
// show, not the panel's judgement of the frame before.
TEST_F(PlayState, TheMedalStoredIsTheOneTheResultsShowForAWinAsTheClockPassesTheGoldTime)
{
    CPlayState& play = enterTestLevel();
    for (int i = 0; i < 6; ++i)
        frame(fixture, 0.02f);
    Game* game = play.getGame();
    ASSERT_NE(game, nullptr);
    // The step is chosen so that the clock stands at 30.95 after this frame; with the clock at
    // 0.04, for example, the step is 30.91.
    frame(fixture, 30.95f - game->getLevelTime());
    // The panel judges with the clock at 30.95, shown as 00:30; the update then takes it to 31.05,
    // shown as 00:31.
    frame(fixture, 0.1f);
    ASSERT_EQ(play.getStatusPanel()->getMedalState(), 0) << "judged at 00:30, within the gold time";
    ASSERT_EQ(std::wstring(Engine::timeToString(game->getLevelTime())), L"00:31");
    const boost::shared_ptr<cLevelFinishPanel> results = winLevel(*game);
    ASSERT_TRUE(results && results->isComplete());
    EXPECT_EQ(results->find<Engine::cTextLine>(L"TimeTextValue")->getText(), L"00:31");
    // The results go by the time shown, 00:31, which is past the 30-second gold time, so they show
    // silver, which is 1.
    EXPECT_EQ(results->getShownMedal(), 1) << "silver";
    EXPECT_EQ(Engine::cProps::get<int>(L"Level2"), 1) << "the stored medal is the one shown";
}

TEST_F(PlayState, TheMenusWaysOutAskFirstAndLeaveTheLevelSavedForTheMapOrTheMainMenu)
{
    CPlayState& play = enterTestLevel();
    CGameEngine& engine = CGameEngine::instance();
    for (int i = 0; i < 6; ++i)
        frame(fixture, 0.02f);
    ASSERT_TRUE(play.isRunning());
    frame(fixture, 1.0f);

    // A question over the menu for each way out; "no" leaves menu and level as they were.
    const auto openMenu = [&]
    {
        key(1);
        return CDialogState<cGameMenu>::instance().getPanel();
    };
    boost::shared_ptr<cGameMenu> menu = openMenu();
    ASSERT_TRUE(menu);
    // Restart, main menu and map each push the same yes-no question as a third state.
    for (Engine::cTextStyleButton* way :
         {menu->getRestartButton(), menu->getMainMenuButton(), menu->getMapButton()})
    {
        way->clickSignal(nullptr);
        ASSERT_EQ(engine.getStateCount(), 3u) << "a question over the menu";
        const boost::shared_ptr<cYesNoPanel> question = CDialogState<cYesNoPanel>::instance().getPanel();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->getText()->getText(), menu->getQuestion());
        // No pops only the question: the menu stays on top and the level stays paused under it.
        question->getNoButton()->clickSignal(nullptr);
        EXPECT_EQ(engine.getStateCount(), 2u) << "no: the menu stays over the paused level";
        EXPECT_EQ(engine.topState(), &CDialogState<cGameMenu>::instance());
    }
    // Options go over the menu as another dialog state.
    menu->getOptionsButton()->clickSignal(nullptr);
    EXPECT_EQ(engine.topState(), &CDialogState<cOptions>::instance()) << "options open over the menu";
    EXPECT_TRUE(menu->isShown() && !menu->isEnabled()) << "the menu stays under the options, disabled";
    // Escape closes the options and hands control back to the menu.
    key(1);
    EXPECT_EQ(engine.topState(), &CDialogState<cGameMenu>::instance());
    EXPECT_TRUE(menu->isShown() && menu->isEnabled()) << "the menu is enabled again with the options closed";
    // A question leaves the menu in sight.
    menu->getRestartButton()->clickSignal(nullptr);
    EXPECT_TRUE(menu->isShown());
    CDialogState<cYesNoPanel>::instance().getPanel()->getNoButton()->clickSignal(nullptr);

    // Yes to the map: the level is left, saved for later, and the map comes.
    menu->getMapButton()->clickSignal(nullptr);
    // Yes to the map ends with the map as the only state and the play state's game gone.
    CDialogState<cYesNoPanel>::instance().getPanel()->getYesButton()->clickSignal(nullptr);
    EXPECT_EQ(engine.getStateCount(), 1u);
    EXPECT_EQ(engine.topState(), &CMapState::instance());
    EXPECT_EQ(play.getGame(), nullptr);
    EXPECT_TRUE(GameConfig::instance().hasSavedLevel()) << "the level left unfinished is kept";
    // The saved level carries the profile's current level, 2, not the file's 980.
    EXPECT_EQ(GameConfig::instance().savedLevelNumber(), 2);
}

} // namespace
