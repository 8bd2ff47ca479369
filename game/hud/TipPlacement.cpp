/*
 * Chooses where a tutorial panel's middle goes on the virtual screen. The boxes to keep clear come
 * from two gatherers: watched reads the shown parts of the status panel and the progress bars
 * beside it, and readAtPointer reads the shown tip text and tip windows. Each box joins a view's
 * own rectangle with the corners of the quads it draws. awayFrom scores candidate middles by the
 * area they share with the subject, then with the other boxes, then by distance from the wanted
 * middle, and keeps the lowest. clearOf runs it with everything, then again with only the watched
 * boxes when the first answer still covers the subject or a watched part.
 */
#include "game/hud/TipPlacement.h"

#include "engine/ui/cForm.h"
#include "engine/ui/cMultiLineText.h"
#include "engine/ui/cView.h"
#include "game/hud/TooltipManager.h"
#include "game/hud/cStatusPanel.h"
#include "game/hud/cTooltipView.h"
#include "game/hud/cUnitProgressView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Clamps a middle so that a span of half-width `half` stays within 0 to `length`. A span as wide
// as the length or wider is centred, which also keeps std::clamp from getting a low bound above
// its high bound. For example, middle 5, half 20 and length 100 give 20, while half 60 gives 50.
float keepInside(float middle, float half, float length)
{
    if (half * 2.0f >= length)
        return length * 0.5f;
    return std::clamp(middle, half, length - half);
}

// The area two boxes share; a sliver under a hundredth of a unit is taken as their edges
// touching, which the sums of the places leave in a float.
float sharedArea(const TipPlacement::Box& a, const TipPlacement::Box& b)
{
    const float width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Boxes that lie apart give a negative width or height, which also falls under the threshold
    // and yields zero.
    return width > 0.01f && height > 0.01f ? width * height : 0.0f;
}

// Adds a box only for a control that is a shown view with a non-empty drawn box. A null control,
// such as a tag the panel does not find, adds nothing, since dynamic_cast of null gives null.
void addShown(Engine::cControl* control, std::vector<TipPlacement::Box>& boxes)
{
    auto* view = dynamic_cast<Engine::cView*>(control);
    if (!view || !view->isShown())
        return;
    const TipPlacement::Box box = TipPlacement::drawnBy(*view);
    if (!box.empty())
        boxes.push_back(box);
}

// The box a shown view draws joined with those of its shown parts, at every depth.
TipPlacement::Box drawnWithParts(Engine::cView& view)
{
    TipPlacement::Box box = TipPlacement::drawnBy(view);
    // Hidden parts are skipped together with everything beneath them, because the recursion only
    // descends into shown ones.
    for (Engine::cControl* child : view.getChildren())
        if (auto* part = dynamic_cast<Engine::cView*>(child); part && part->isShown())
            box = box.joined(drawnWithParts(*part));
    return box;
}

} // namespace

TipPlacement::Box TipPlacement::Box::joined(const Box& other) const
{
    // The empty checks keep an empty box's edges out of the min and max. Without them an empty
    // Box{} would stretch the union to the origin.
    if (other.empty())
        return *this;
    if (empty())
        return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

TipPlacement::Box TipPlacement::boxAt(const Engine::cVector2& middle, const Engine::cVector2& size)
{
    return {middle.x - size.x * 0.5f, middle.y - size.y * 0.5f, middle.x + size.x * 0.5f,
            middle.y + size.y * 0.5f};
}

TipPlacement::Box TipPlacement::boxOf(const Engine::cView& view)
{
    return boxAt(view.getPosition(), view.getSize());
}

TipPlacement::Box TipPlacement::drawnBy(Engine::cView& view)
{
    // Starts inverted, so the first corner sets every edge. A view that draws no quads keeps it
    // inverted, which empty() reports, so joined leaves just boxOf(view).
    Box drawn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Engine::cQuad& quad : view.getSprites())
        for (const Engine::cQuadCorner& corner : quad.corners)
            drawn = {std::min(drawn.left, corner.x), std::min(drawn.top, corner.y),
                     std::max(drawn.right, corner.x), std::max(drawn.bottom, corner.y)};
    return boxOf(view).joined(drawn);
}

std::vector<TipPlacement::Box> TipPlacement::watched()
{
    std::vector<Box> parts;
    cStatusPanel* panel = cStatusPanel::instance();
    if (!panel)
        return parts;
    for (const wchar_t* tag :
         {L"ClockPlate", L"TimeText", L"TimeProgress", L"PerfectGoldPicture", L"PerfectGoldTimeText",
          L"PerfectSilverPicture", L"PerfectSilverTimeText", L"PerfectSilverTimeTextPlate"})
        addShown(panel->findControl(tag), parts);
    // Each child of the Resources form is added as its own box, so an icon and its count stay two
    // boxes and the gap between them is not covered.
    if (const auto* resources = panel->find<Engine::cForm>(L"Resources"))
        for (Engine::cControl* part : resources->getChildren())
            addShown(part, parts);
    // A goal row's parts count only while the row itself is shown.
    for (const Engine::cForm* row : panel->getRows())
        if (row->isShown())
            for (Engine::cControl* part : row->getChildren())
                addShown(part, parts);
    // Progress bars are looked for among the siblings of the status panel, that is, among its
    // parent's children. Each bar's drawn box is joined with its substrate's box, so the frame
    // counts with the bar.
    if (const Engine::cControl* field = panel->getParent())
        for (Engine::cControl* child : field->getChildren())
            if (auto* bar = dynamic_cast<cUnitProgressView*>(child); bar && bar->isShown())
                parts.push_back(drawnBy(*bar).joined(boxOf(bar->getSubstrate())));
    return parts;
}

std::vector<TipPlacement::Box> TipPlacement::readAtPointer()
{
    std::vector<Box> read;
    // Uses built rather than instance, so asking for these boxes never creates the manager.
    // Without one, nothing is read.
    const TooltipManager* tips = TooltipManager::built();
    if (!tips)
        return read;
    // The free text line comes first, then every window in Window order. A null or hidden view is
    // skipped.
    std::vector<Engine::cView*> shown{tips->getTipText()};
    for (int window = 0; window < TooltipManager::WindowCount; ++window)
        shown.push_back(tips->getWindow(static_cast<TooltipManager::Window>(window)));
    for (Engine::cView* view : shown)
        if (view && view->isShown())
            if (const Box box = drawnWithParts(*view); !box.empty())
                read.push_back(box);
    return read;
}

Engine::cVector2 TipPlacement::onScreen(const Engine::cVector2& middle, const Engine::cVector2& size,
                                        const Engine::cVector2& screen)
{
    return {keepInside(middle.x, size.x * 0.5f, screen.x), keepInside(middle.y, size.y * 0.5f, screen.y)};
}

Engine::cVector2 TipPlacement::awayFrom(const Box& avoid, const std::vector<Box>& inSight,
                                        const Engine::cVector2& wanted, const Engine::cVector2& size,
                                        const Engine::cVector2& screen, float gap)
{
    // Every box grows by `gap` on each side, so touching a widened box means coming within gap of
    // the real one. Empty boxes are left out, or set to Box{}, because widening would turn them
    // into real boxes around their corner.
    const auto widened = [gap](const Box& box) {
        return Box{box.left - gap, box.top - gap, box.right + gap, box.bottom + gap};
    };
    const Box subject = avoid.empty() ? Box{} : widened(avoid);
    std::vector<Box> others;
    for (const Box& box : inSight)
        if (!box.empty())
            others.push_back(widened(box));

    // What a panel standing there covers: of the subject, then of the rest; then how far it
    // stands from where it was wanted.
    struct Cost
    {
        float subject = 0.0f;
        float others = 0.0f;
        float distance = 0.0f;

        // The order is lexicographic, so any smaller cover of the subject beats any amount of
        // cover of the rest. Distance only breaks ties.
        bool operator<(const Cost& other) const
        {
            if (subject != other.subject)
                return subject < other.subject;
            if (others != other.others)
                return others < other.others;
            return distance < other.distance;
        }
    };
    const auto costAt = [&](const Engine::cVector2& middle)
    {
        const Box box = boxAt(middle, size);
        Cost cost;
        if (!subject.empty())
            cost.subject = sharedArea(box, subject);
        for (const Box& part : others)
            cost.others += sharedArea(box, part);
        cost.distance = std::hypot(middle.x - wanted.x, middle.y - wanted.y);
        return cost;
    };

    // The first candidate is the wanted middle pulled onto the screen. When it covers nothing it
    // is returned at once.
    Engine::cVector2 best = onScreen(wanted, size, screen);
    Cost bestCost = costAt(best);
    if (bestCost.subject == 0.0f && bestCost.others == 0.0f)
        return best;
    // A clear place, if any, lies with each edge either where the kept place has it or against
    // an edge of a box (or of the screen, where the screen stops it).
    const float halfW = size.x * 0.5f;
    const float halfH = size.y * 0.5f;
    std::vector<float> xs{best.x};
    std::vector<float> ys{best.y};
    // Each box offers two x values that put the panel just left or right of it, and two y values
    // just above or below it, each pulled onto the screen. For example, left 300 with halfW 100
    // gives x 200, and right 900 on a 1024-wide screen gives 1000, kept to 924.
    const auto addBeside = [&](const Box& box)
    {
        xs.push_back(keepInside(box.left - halfW, halfW, screen.x));
        xs.push_back(keepInside(box.right + halfW, halfW, screen.x));
        ys.push_back(keepInside(box.top - halfH, halfH, screen.y));
        ys.push_back(keepInside(box.bottom + halfH, halfH, screen.y));
    };
    if (!subject.empty())
        addBeside(subject);
    for (const Box& part : others)
        addBeside(part);
    // Every x is paired with every y, so a place beside one box in x and another box in y is also
    // found. With k boxes that is (2k+1) squared tries. Only a strictly lower cost replaces the
    // best, so among equal costs the earlier candidate stays.
    for (float x : xs)
        for (float y : ys)
        {
            const Engine::cVector2 middle(x, y);
            const Cost cost = costAt(middle);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = middle;
            }
        }
    return best;
}

Engine::cVector2 TipPlacement::clearOf(const Box& avoid, const std::vector<Box>& leaveInSight,
                                       const Engine::cVector2& wanted, const Engine::cVector2& size,
                                       const Engine::cVector2& screen, float gap)
{
    // The first pass keeps clear of the watched boxes, the boxes read at the pointer and
    // leaveInSight, all together.
    const std::vector<Box> watchedNow = watched();
    std::vector<Box> inSight = watchedNow;
    const std::vector<Box> read = readAtPointer();
    inSight.insert(inSight.end(), read.begin(), read.end());
    inSight.insert(inSight.end(), leaveInSight.begin(), leaveInSight.end());
    const Engine::cVector2 clear = awayFrom(avoid, inSight, wanted, size, screen, gap);
    // When nothing was added beyond the watched boxes, a second pass would repeat the first, so
    // the first answer stands.
    if (inSight.size() == watchedNow.size())
        return clear;
    // What is read at the pointer and the units to leave in sight give way where no place is
    // clear of them too.
    const Box box = boxAt(clear, size);
    // This check uses the plain boxes with no gap, so a place merely within gap of avoid or of a
    // watched part keeps the first answer.
    const auto covers = [&box](const Box& other) { return box.overlaps(other); };
    if (!covers(avoid) && std::none_of(watchedNow.begin(), watchedNow.end(), covers))
        return clear;
    // The second pass drops the pointer boxes and leaveInSight, keeping only avoid and the watched
    // boxes.
    return awayFrom(avoid, watchedNow, wanted, size, screen, gap);
}
