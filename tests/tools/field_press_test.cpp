// A press reaches the unit drawn under the pointer, on every shipped level. For every unit a
// click orders (see takesClicks; not the town hall, which its arrow raises) and every other unit
// whose rectangle meets its own, the scripted mouse presses the unit's solid pixel nearest that
// rectangle (inside it where they overlap), of those over which no view that takes presses is
// drawn after it (alpha not 0; an upgrade arrow's whole rectangle): the unit must take the press,
// though the other's rectangle, clear there, lies over it (a cart below a pile, a building behind
// a pile). Each level is loaded once by the game's level model with the real unit views, the
// units waiting hidden (crates, quake rubble) where they land, and every press goes through the
// input device to the buttons as a player's press does, the pointer leaving before the release
// so that no click changes the level between presses.
#include "engine/core/StringUtils.h"
#include "engine/ui/cButtonPrototype.h"
#include "tests/game/screens/frontend_test_tools.h"
#include "tests/tools/field_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace FieldTest;
using namespace GameTest;

namespace
{

// The view whose press the primary button raises at a place: the pointer comes from off the
// field and moves there twice (buttons hear a motion one after another; the second settles which
// holds the pointer), presses, leaves and then releases, so that no click changes the level. The
// frames take no time: the animations stay at the frames read. Null when none of `views` took
// the press.
const Engine::cView* pressAt(FrontEnd& front, const Engine::cVector2& place,
                             const std::vector<Engine::cButtonPrototype*>& views)
{
    const Engine::cView* pressed = nullptr;
    std::vector<boost::signals2::scoped_connection> watches;
    for (Engine::cButtonPrototype* view : views)
        watches.emplace_back(view->pressSignal.connect([&pressed](Engine::cView* v) { pressed = v; }));
    const Engine::cVector2 away(-200.0f, -200.0f);
    const auto step = [&](const Engine::cVector2& to, int button)
    {
        const Engine::cVector2 from = front.pointer->cursor;
        front.pointer->cursor = to;
        front.script->mouseMove(to.x == from.x ? 1 : static_cast<int>(to.x - from.x),
                                static_cast<int>(to.y - from.y));
        if (button >= 0)
            front.script->mouseButton(0, button == 1);
        front.frame(0.0f);
    };
    step(away, -1);
    step(place, -1);
    step(place, 1);
    step(away, -1);
    step(away, 0);
    return pressed;
}

std::string nameOf(Game& game, const Engine::cView* view)
{
    const auto* unitView = dynamic_cast<const UnitView*>(view);
    if (!unitView)
        return view ? "the view of \"" + view->getTextureName() + "\"" : "nothing";
    const cUnit::Ptr& unit = unitView->getUnit();
    std::ostringstream name;
    name << Engine::toUtf8(unit->typeName) << " at " << game.unitPos(unit).x << ";" << game.unitPos(unit).y;
    return name.str();
}

// The presses of one level that another view, or none, took from the unit drawn there.
std::vector<std::string> missedPresses(int level, Pictures& pictures)
{
    FrontEnd front;
    Game& game = front.fixture.newGame();
    game.loadLevel(level);
    for (const auto& entry : game.getUnits())
        if (entry.second->getState() == eUnitState::hidden && !ofCategory(*entry.second, UnitCategory::hero))
            entry.second->setState(eUnitState::idle, -1);

    // The shown views that compete for the pointer (the units and their arrows), in drawing order.
    std::vector<Drawn> drawn;
    std::vector<Engine::cButtonPrototype*> buttons;
    for (Engine::cView* view : Engine::cView::getRenderOrder())
    {
        auto* button = dynamic_cast<Engine::cButtonPrototype*>(view);
        if (!button || !button->getIsDeepProcessing() || !view->isShown())
            continue;
        const auto* unitView = dynamic_cast<const UnitView*>(view);
        drawn.push_back({unitView && unitView->getUnit() ? unitView : nullptr, view->getSprite(),
                         pictures.of(*view), drawn.size()});
        buttons.push_back(button);
    }
    std::vector<std::string> missed;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        // A click on the town hall orders nothing (its arrow raises it).
        const UnitView* target = drawn[i].view;
        if (!target || !takesClicks(*target->getUnit()) ||
            ofCategory(*target->getUnit(), UnitCategory::base) || !drawn[i].picture ||
            drawn[i].picture->width == 0)
            continue;
        const Bounds own(drawn[i].sprite);
        for (size_t j = 0; j < drawn.size(); ++j)
        {
            const Bounds other(drawn[j].sprite);
            if (j == i || !drawn[j].view || !own.meets(other))
                continue;
            // The unit's solid pixels that no unit drawn after it draws over (alpha not 0) and no
            // other view that takes presses (an upgrade arrow, whose rectangle is its shape) lies
            // over: the one nearest the other's rectangle, and of those inside it the one nearest
            // its middle.
            const Engine::cVector2 middle((other.x0 + other.x1) / 2.0f, (other.y0 + other.y1) / 2.0f);
            float best = 1e9f, bestInside = 1e9f;
            Engine::cVector2 place;
            for (float y = std::floor(own.y0) + 0.5f; y < own.y1; y += 1.0f)
                for (float x = std::floor(own.x0) + 0.5f; x < own.x1; x += 1.0f)
                {
                    bool seen = drawn[i].solidAt(x, y);
                    uint32_t column = 0, row = 0;
                    for (size_t k = i + 1; k < drawn.size() && seen; ++k)
                        seen = drawn[k].view ? drawn[k].alphaAt(x, y) == 0
                                             : !drawn[k].texelAt(x, y, column, row);
                    const float dx = std::max({other.x0 - x, 0.0f, x - other.x1});
                    const float dy = std::max({other.y0 - y, 0.0f, y - other.y1});
                    const float apart = dx * dx + dy * dy;
                    const float inside = std::hypot(x - middle.x, y - middle.y);
                    if (seen && (apart < best || (apart == best && inside < bestInside)))
                    {
                        best = apart;
                        bestInside = inside;
                        place = Engine::cVector2(x, y);
                    }
                }
            const Engine::cView* taker = best < 1e9f ? pressAt(front, place, buttons) : target;
            if (taker != target)
            {
                std::ostringstream fault;
                fault << "level " << level << ": a press on " << nameOf(game, target) << " at " << place.x
                      << ";" << place.y << ", by " << nameOf(game, drawn[j].view) << ", goes to "
                      << nameOf(game, taker);
                missed.push_back(fault.str());
            }
        }
    }
    return missed;
}

} // namespace

TEST(FieldPress, APressOnAUnitsPictureBesideAnotherUnitsRectangleTakesTheUnit)
{
    Pictures pictures;
    const int levels = shippedLevelCount();
    ASSERT_GT(levels, 0);
    for (int level = 0; level < levels; ++level)
        for (const std::string& fault : missedPresses(level, pictures))
            ADD_FAILURE() << fault;
}
