// What the player reads at the pointer stays readable when a short message opens: level 5
// begun as a player begins it, the pointer left on the market when the market's message comes.
// Where the screen has room the message opens clear of the market's hover box; a hover box that
// opens over the message later is drawn over it, every row of it whole.
#include "engine/core/StringUtils.h"
#include "engine/ui/cMultiLineText.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextStyleButton.h"
#include "engine/ui/cView.h"
#include "game/hud/TipPlacement.h"
#include "game/hud/TooltipManager.h"
#include "game/hud/cTooltipView.h"
#include "game/hud/cUnitView.h"
#include "game/screens/BriefState.h"
#include "game/screens/CPlayState.h"
#include "game/screens/cMiniBriefing.h"
#include "game/screens/cTutorial.h"
#include "tests/game/screens/frontend_test_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace GameTest;

namespace
{

// The shown views of a view's tree, the view first.
void shownViews(Engine::cView& view, std::vector<Engine::cView*>& views)
{
    if (!view.isShown())
        return;
    views.push_back(&view);
    for (Engine::cControl* child : view.getChildren())
        if (auto* part = dynamic_cast<Engine::cView*>(child))
            shownViews(*part, views);
}

TipPlacement::Box drawnBox(Engine::cView& view)
{
    std::vector<Engine::cView*> views;
    shownViews(view, views);
    TipPlacement::Box box;
    for (Engine::cView* part : views)
        box = box.joined(TipPlacement::drawnBy(*part));
    return box;
}

// The parts of the hover box that a view of the message drawn after them lies over, by their
// texts: its name, the captions and the amounts of its rows of resources, its pictures.
std::vector<std::wstring> partsCovered(cTooltipView& box, cMiniBriefing& message)
{
    std::map<const Engine::cView*, size_t> drawnAt;
    const std::vector<Engine::cView*> order = Engine::cView::getRenderOrder();
    for (size_t i = 0; i < order.size(); ++i)
        drawnAt[order[i]] = i;
    std::vector<Engine::cView*> parts;
    std::vector<Engine::cView*> covers;
    shownViews(box, parts);
    shownViews(message, covers);
    std::vector<std::wstring> covered;
    for (Engine::cView* part : parts)
    {
        const auto* lines = dynamic_cast<const Engine::cMultiLineText*>(part);
        const auto* line = dynamic_cast<const Engine::cTextLine*>(part);
        const std::wstring text = lines ? lines->getText() : line ? line->getText() : std::wstring();
        if (!drawnAt.count(part))
            continue;
        const TipPlacement::Box at = TipPlacement::drawnBy(*part);
        for (Engine::cView* cover : covers)
            if (drawnAt.count(cover) && drawnAt[cover] > drawnAt[part] &&
                TipPlacement::drawnBy(*cover).overlaps(at))
            {
                covered.push_back(text.empty() ? L"a picture of the box" : text);
                break;
            }
    }
    return covered;
}

class HoverBoxReadable : public ::testing::Test
{
protected:
    ~HoverBoxReadable() override { CGameEngine::instance().setLevelPath(L""); }

    // Runs frames of level time until `done` holds, for at most `seconds`.
    bool playUntil(const std::function<bool()>& done, float seconds, float dt = 0.05f)
    {
        return front.frameUntil(done, seconds, dt);
    }

    // Level 5 begun as a player begins it: the briefing skipped with its forward button, 2 s
    // later the burning workshop clicked as its pointer tip says, 0.7 s later the batteries,
    // 1.5 s later the market, where the pointer rests until the market's message comes.
    void marketMessageOverThePointer()
    {
        CGameEngine& engine = CGameEngine::instance();
        engine.setLevelPath(L"levels/n4.xml");
        engine.ChangeState(&CPlayState::instance());
        ASSERT_TRUE(playUntil([&] { return engine.topState() == &BriefState::instance(); }, 30.0f));
        front.click(BriefState::instance().getBriefing().getForwardButton());
        const cUnit::Ptr workshop = playedUnit(L"Workshop");
        ASSERT_TRUE(playUntil([&] { return cTutorial::instance().getPointedUnit() == workshop; }, 5.0f));
        for (const auto& [type, after] : {std::pair{L"Workshop", 2.0f}, {L"Accum", 0.7f}, {L"Market", 1.5f}})
        {
            playUntil([] { return false; }, after);
            front.click(playedUnit(type)->getView());
        }
        ASSERT_TRUE(playUntil([] { return cMiniBriefing::shown() != nullptr; }, 5.0f));
        ASSERT_NE(cMiniBriefing::shown()->getText()->getText().find(L"market"), std::wstring::npos);
    }

    FrontEnd front;
};

TEST_F(HoverBoxReadable, AMessageKeepsClearOfTheHoverBoxOrLiesUnderIt)
{
    struct Row
    {
        const char* what;
        // The unit the pointer moves onto once the message stands, if it moves.
        const wchar_t* moveOnto;
    };
    for (const Row& row :
         {Row{"the market's box shown as the message opens", nullptr},
          Row{"the box of the fire on the road, under the message, opened later", L"BarrierFire"}})
    {
        SCOPED_TRACE(row.what);
        marketMessageOverThePointer();
        if (HasFatalFailure())
            return;
        cMiniBriefing& message = *cMiniBriefing::shown();
        const TipPlacement::Box messageBox = drawnBox(message);
        if (row.moveOnto)
            front.moveTo(playedUnit(row.moveOnto)->getView()->getPosition());
        cTooltipView* box = TooltipManager::instance().getCurrentWindow();
        ASSERT_TRUE(box && box->isShown());
        ASSERT_EQ(TooltipManager::instance().getHoveredUnit(),
                  playedUnit(row.moveOnto ? row.moveOnto : L"Market"));
        // Where the screen has room the message keeps clear of the box; a box that opens later
        // lies over it.
        EXPECT_EQ(drawnBox(*box).overlaps(messageBox), row.moveOnto != nullptr)
            << (row.moveOnto ? "the box opens over the message" : "the message keeps clear of the box");
        for (const std::wstring& text : partsCovered(*box, message))
            ADD_FAILURE() << "the message covers " << Engine::toUtf8(text);
        CGameEngine::instance().PopState();
    }
}

} // namespace
