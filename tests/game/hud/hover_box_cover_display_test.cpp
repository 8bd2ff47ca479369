// Every hover box drawn into an OpenGL back buffer over an opaque panel at the depth of the
// tutorial's panels and short messages, as a box stands over a message that found no place clear
// of it, or opens over one later: where the box lies over the panel, the frame shows the box
// whole, as over the bare screen, whether the frame is drawn only where it changed or whole;
// beside the box the panel shows. Every part of a box takes part: its panel, texts and pictures,
// and both rows of resources with their icons and numbers, lacking amounts among them.
#include "engine/core/StringUtils.h"
#include "engine/core/cFrameDevices.h"
#include "engine/core/cLogic.h"
#include "engine/core/cXmlProperties.h"
#include "engine/ui/LayoutKeys.h"
#include "engine/ui/cPicture.h"
#include "game/hud/TooltipManager.h"
#include "game/hud/cIconText.h"
#include "game/hud/cResourceList.h"
#include "game/hud/cTooltipView.h"
#include "game/world/cGameResources.h"
#include "tests/game/hud/hud_test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int Width = 1024;
constexpr int Height = 768;

cGameResources resources(const std::string& list)
{
    cGameResources set;
    const std::string xml = "<R>" + list + "</R>";
    set.loadXML(Engine::cXmlProperties::fromBuffer(xml.data(), xml.size(), "resources"));
    return set;
}

// The pixels that differ between two drawn screens inside a rectangle of them.
size_t changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
               int bottom)
{
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += a[y * Width + x] != b[y * Width + x] ? 1 : 0;
    return count;
}

// The greatest "deep" of a layout's element and of every element inside it.
float deepest(const Engine::tPropertiesPtr& node)
{
    float deep = 0.0f;
    Engine::readKey(node, L"deep", deep);
    Engine::tPropertiesList children;
    node->getChildren(children);
    for (const auto& child : children)
        deep = std::max(deep, deepest(child));
    return deep;
}

class HoverBoxOverATip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.render) << renderError;
        logic = std::make_unique<Engine::cLogic>(Engine::makeEngineFrameDevices());
        // The windows are read again from the shipped layout over this test's devices.
        TooltipManager::shutdown();
    }

    void TearDown() override
    {
        TooltipManager::shutdown();
        Engine::cControl::deletePending();
        logic.reset();
    }

    // The screen drawn as the frame draws it: only where it changed since the last frame, or
    // with `whole` all of it.
    std::vector<uint32_t> drawn(bool whole)
    {
        if (whole)
            engine.render->redrawNextFrame();
        return HudTest::drawnScreen(*logic, *engine.render);
    }

    std::string renderError;
    HudTest::GameDataEngine engine{[this] { return HudTest::offscreenScreen(renderError); }};
    std::unique_ptr<Engine::cLogic> logic;
};

TEST_F(HoverBoxOverATip, EveryPartOfEveryHoverBoxIsDrawnOverATipDrawnInPartOrWhole)
{
    const float tipDeep = std::max(deepest(engine.resources->getXml("UI/ModalTutorView.xml", true)),
                                   deepest(engine.resources->getXml("UI/MiniBreafing.xml", true)));
    ASSERT_LT(tipDeep, TooltipManager::TipDeep) << "the hover boxes lie over the tips' layouts";

    // The box stands at the screen's centre; the panel lies under it from a little above its
    // centre down past its bottom, and stands out beside it.
    const Engine::cVector2 centre(Width / 2.0f, Height / 2.0f);
    const int left = Width / 2 - 170;
    const int right = Width / 2 + 170;
    const int coverTop = Height / 2 - 8;
    const int coverBottom = Height / 2 + 90;
    const auto cover = std::make_unique<Engine::cPicture>(nullptr);
    cover->setPosition({Width / 2.0f, (coverTop + coverBottom) / 2.0f});
    cover->setSize({static_cast<float>(right - left), static_cast<float>(coverBottom - coverTop)});
    cover->setColorARGB(0xFF3060A0u);
    cover->setDeep(tipDeep);

    // Three costs, one more than the town has; two goods made.
    const cGameResources in = resources("<Res Name=\"Money\" Count=\"8\"/><Res Name=\"Brick\" Count=\"2\"/>"
                                        "<Res Name=\"Cement\" Count=\"3\"/>");
    const cGameResources out =
        resources("<Res Name=\"Steel\" Count=\"1\"/><Res Name=\"Brick\" Count=\"4\"/>");
    const cGameResources have =
        resources("<Res Name=\"Money\" Count=\"20\"/><Res Name=\"Brick\" Count=\"2\"/>");

    TooltipManager& tips = TooltipManager::instance();
    const Engine::tPropertiesPtr layout = engine.resources->getXml("UI/Tooltip.xml", true);
    const std::vector<uint32_t> under = drawn(true);
    for (int w = 0; w < TooltipManager::WindowCount; ++w)
    {
        const auto window = static_cast<TooltipManager::Window>(w);
        SCOPED_TRACE(Engine::toUtf8(TooltipManager::windowName(window)));
        cTooltipView* box = tips.getWindow(window);
        box->setText(L"UnitName", L"Brick kiln");
        // The rows the box's layout has get their items.
        Engine::tPropertiesPtr node;
        Engine::tPropertiesPtr row;
        ASSERT_TRUE(layout->getChild(TooltipManager::windowName(window), node));
        const bool hasIn = node->getChild(L"in_res", row);
        const bool hasOut = node->getChild(L"out_res", row);
        box->setLists(hasIn ? in : cGameResources(), hasOut ? out : cGameResources(), have);
        // Every picture of the box, tagged or not (a bonus's pictures are shown by the bonus).
        for (Engine::cControl* child : box->getChildren())
            if (auto* picture = dynamic_cast<Engine::cPicture*>(child))
                picture->show();
        box->setPosition(centre);
        box->show();
        for (const auto& [list, count] :
             {std::pair{box->getInList(), hasIn ? 3u : 0u}, std::pair{box->getOutList(), hasOut ? 2u : 0u}})
        {
            ASSERT_EQ(list->getItemCount(), count);
            for (size_t i = 0; i < list->getItemCount(); ++i)
            {
                const cIconText& item = *list->getItems()[i];
                ASSERT_TRUE(item.isShown() && item.getIcon()->isShown()) << "every item drawn";
            }
        }
        // Inside the bubble's rim, where its texts and rows stand, the box hides what lies
        // under it.
        const Engine::cVector2 half = box->getSize() * 0.5f;
        const int boxLeft = static_cast<int>(centre.x - half.x);
        const int boxRight = static_cast<int>(centre.x + half.x);
        const int innerBottom = static_cast<int>(centre.y + half.y) - 24;
        ASSERT_TRUE(left < boxLeft && boxRight < right && innerBottom < coverBottom);

        for (const bool whole : {false, true})
        {
            SCOPED_TRACE(whole ? "drawn whole" : "drawn where it changed");
            cover->hide();
            const std::vector<uint32_t> alone = drawn(whole);
            cover->show();
            const std::vector<uint32_t> screen = drawn(whole);
            EXPECT_EQ(changed(screen, alone, boxLeft + 24, coverTop, boxRight - 24, innerBottom), 0u)
                << "pixels of the tip drawn over the box";
            EXPECT_GT(changed(screen, alone, left, coverTop, boxLeft, coverBottom), 100u)
                << "the tip shows beside the box";
        }
        box->hide();
        cover->hide();
        EXPECT_EQ(changed(drawn(false), under, 0, 0, Width, Height), 0u) << "the box goes";
    }
}

} // namespace
