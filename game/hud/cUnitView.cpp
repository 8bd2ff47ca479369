/*
 * Keeps one unit's on-field button in step with that unit. setUnit subscribes the view to the
 * unit's state, refresh, angle, position, removal and level signals, and each signal runs
 * applyState, onRefresh, updatePosition or deletion. applyState asks the unit type's description
 * for the view state that matches the unit's level and state. It takes that state's look in one of
 * five ways (complex, cycled sub-states, random sub-states, by id, or by angle), gives the view
 * back its own input state, places the view and refreshes the upgrade button, its lit state and
 * the level indicator. update runs the countdowns that apply the state again for timed looks, and
 * winds reversed playback back. The upgrade button, the indicator and the goal tick are children
 * built from XML layouts when first needed, while m_borrowed records the composite parts that the
 * destructor detaches instead of deleting.
 */
#include "game/hud/cUnitView.h"

#include "engine/core/Random.h"
#include "engine/core/cProperties.h"
#include "engine/core/cTimer.h"
#include "engine/devices/cResourceManager.h"
#include "engine/ui/cLightButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPyro.h"
#include "game/heroes/GameController.h"
#include "game/hud/TooltipManager.h"
#include "game/hud/UnitViewDescription.h"
#include "game/hud/UnitViewLibrary.h"
#include "game/hud/ViewState.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/GameTrace.h"
#include "game/world/LevelViews.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/UnitTypeInfo.h"
#include "game/world/cGameSounds.h"

#include <boost/bind/bind.hpp>

#include <cmath>
#include <string>

using namespace boost::placeholders;

namespace
{

constexpr float kHeadUpDeep = 6000.0f;
// The value of an offset that means "none".
const Engine::cVector2 kNoOffset(-1000.0f, -1000.0f);

// The timer's frame time, or 0 when there is no timer instance; at 0 the countdowns in update
// stand still.
float frameTime()
{
    const Engine::cTimer* timer = Engine::cTimer::instance();
    return timer ? timer->getFrameTime() : 0.0f;
}

// The walking states: turnKeepsLook can skip only these, and applyState keeps their animation
// phase instead of restarting at the start frame.
bool isWalking(eUnitState state)
{
    return state == eUnitState::move || state == eUnitState::carry || state == eUnitState::moveTo ||
           state == eUnitState::moveBack;
}

// Loads a head-up layout by path through the resource manager.
Engine::tPropertiesPtr layout(const char* path)
{
    return Engine::cResourceManager::instance()->getXml(path, true);
}

} // namespace

cUnitView::cUnitView(Engine::cControl* parent) : UnitView(parent) {}

cUnitView::~cUnitView()
{
    // The unit may outlive its view (the level's tables, an action still hold it): it must not
    // keep pointing at a deleted view.
    if (m_unit && m_unit->getView() == this)
        m_unit->setView(nullptr);
    // Borrowed parts belong to their view state, which shows them on other units of the type:
    // they must not be deleted with this view.
    for (Engine::cButton* part : m_borrowed)
    {
        // A part that is no longer among the children has been taken elsewhere and is not touched.
        if (!getChildren().count(part))
            continue;
        part->hide();
        // Detached before the base destructor runs, so it is not among the children deleted with
        // this view.
        part->setParent(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// The unit

void cUnitView::setUnit(const cUnit::Ptr& unit)
{
    // The connections are scoped: assigning a new one ends the old subscription, and destroying
    // the view ends them all.
    m_unit = unit;
    m_stateConnection = unit->connectStateChanged(boost::bind(&cUnitView::applyState, this, _1));
    m_refreshConnection = unit->connectRefreshed(boost::bind(&cUnitView::onRefresh, this, _1));
    m_angleConnection = unit->connectAngleChanged(boost::bind(&cUnitView::onAngleChanged, this, _1));
    m_positionConnection = unit->connectPositionChanged(boost::bind(&cUnitView::updatePosition, this, _1));
    m_removedConnection = unit->connectRemoved(boost::bind(&cUnitView::onRemoved, this, _1));
    m_levelConnection = unit->connectLevelChanged(boost::bind(&cUnitView::onLevelChanged, this, _1));
    // Gives the first look through applyState and builds the head-up pieces, before the view is
    // placed and handed to the unit.
    onLevelChanged(unit);
    updatePosition(unit);
    // Set last; the destructor clears this back-pointer only while it still points at this view.
    unit->setView(this);
}

void cUnitView::setDepthLayer(int layer)
{
    m_depthLayer = layer;
    if (m_unit)
        updatePosition(m_unit);
}

boost::shared_ptr<UnitViewDescription> cUnitView::getDescription() const
{
    // Looked up on each call by the unit's type id, so callers get the library's current entry;
    // without a unit it is empty.
    return m_unit ? UnitViewLibrary::instance().findOrLoad(m_unit->getTypeId())
                  : boost::shared_ptr<UnitViewDescription>();
}

bool cUnitView::isDescribed() const
{
    return static_cast<bool>(getDescription());
}

Engine::cVector2 cUnitView::getProgressOffset() const
{
    const auto description = getDescription();
    return description ? description->getProgressOffset() : Engine::cVector2();
}

std::string cUnitView::getStateSound(int level, eUnitState state) const
{
    const auto description = getDescription();
    // Uses the level and state passed in, not the unit's current ones: the sound id, or empty when
    // the description or the view state is missing.
    const auto shown = description ? description->getStateName(static_cast<unsigned>(level), state)
                                   : boost::shared_ptr<ViewState>();
    return shown ? shown->soundId : std::string();
}

boost::shared_ptr<ViewState> cUnitView::currentState() const
{
    const auto description = getDescription();
    if (!description || !m_unit)
        return {};
    return description->getStateName(static_cast<unsigned>(m_unit->getLevel()), m_unit->getState());
}

const std::map<std::wstring, boost::shared_ptr<ViewState>>* cUnitView::currentSubStates() const
{
    const auto state = currentState();
    // A "Rotate" or "PlayCycles" state without a sub-state has nothing to show: the look stays.
    if (!state || state->getSubStates().empty())
        return nullptr;
    return &state->getSubStates();
}

bool cUnitView::isOfCategory(const wchar_t* category) const
{
    return m_unit && GameConfig::instance().isOfCategory(m_unit->getTypeId(), category);
}

void cUnitView::onAngleChanged(const cUnit::Ptr& unit)
{
    // A walk turns its walker a little nearly every frame; the look is made again only when
    // the new heading shows another picture.
    if (turnKeepsLook(*unit))
        return;
    applyState(unit);
}

bool cUnitView::turnKeepsLook(const cUnit& unit) const
{
    // Any change besides the angle since the last applyState, or a reversed playback, needs a full
    // apply.
    if (!m_applied.valid || m_reverse || !isWalking(unit.getState()) || unit.getLevel() != m_applied.level ||
        unit.getState() != m_applied.state || unit.getStateTypeId() != m_applied.stateTypeId)
        return false;
    const auto description = getDescription();
    if (!description)
        return false;
    boost::shared_ptr<ViewState> state =
        description->getStateName(static_cast<unsigned>(unit.getLevel()), unit.getState());
    // Composite and timed kinds do not pick their look by angle, so a turn applies them again.
    if (!state || state->isComplex() || state->isPlayCycles() || state->isRotate() || state->isById())
        return false;
    // -1 means the unit has no state type; otherwise applyState shows the sub-state named by the
    // type id, and that is what is compared.
    if (unit.getStateTypeId() != -1)
        state = state->getSubState(GameConfig::instance().unitNames().nameOf(unit.getStateTypeId()));
    // A state with sub-states or a sound gets a full apply, so it behaves as applyState would on
    // any other change.
    if (!state || !state->getSubStates().empty() || !state->getSoundId().empty())
        return false;
    // Example: when two headings make getViewByAngle return the same button and getOffsetByAngle
    // the same offset, the turn keeps the look; a heading that picks another button applies the
    // state again.
    return state->getViewByAngle(unit.getAngle()) == state->getViewByAngle(m_applied.angle) &&
           state->getOffsetByAngle(unit.getAngle()) == state->getOffsetByAngle(m_applied.angle);
}

void cUnitView::onLevelChanged(const cUnit::Ptr& unit)
{
    applyState(unit);
    // Also reached from setUnit: on a mill, plant or base this creates the upgrade button the
    // first time.
    refreshUpgradeButton();
    refreshUpgradeButtonState();
    refreshUpgradeIndicator();
}

void cUnitView::onRemoved(const cUnit::Ptr&)
{
    // Deferred, because the removal signal is still being emitted; the view's own connections go
    // with the view.
    deleteLater(this);
}

void cUnitView::onRefresh(const cUnit::Ptr&)
{
    // A refresh jumps to the last frame of the current animation; a view with no frames is left as
    // it is.
    if (frames_count > 0)
        setFrame(frames_count - 1);
}

// ---------------------------------------------------------------------------------------------
// The look

void cUnitView::applyState(const cUnit::Ptr& unit)
{
    // Recorded for turnKeepsLook to compare against on the next angle change.
    m_applied.valid = true;
    m_applied.level = unit->getLevel();
    m_applied.state = unit->getState();
    m_applied.stateTypeId = unit->getStateTypeId();
    m_applied.angle = unit->getAngle();
    const auto description = getDescription();
    // Animation time and mirroring are read before the new look replaces them, so a walk can carry
    // its phase over.
    const float t0 = getAnimTime();
    const bool x0 = getInverceX();
    // The pressed or hovered input state, saved before copyLook overwrites it with the template's.
    const int32_t input = getState();
    unsigned startFrame = 0;
    if (description)
    {
        boost::shared_ptr<ViewState> state =
            description->getStateName(static_cast<unsigned>(unit->getLevel()), unit->getState());
        if (state)
        {
            // One kind is applied per call, checked in this order: complex, PlayCycles, Rotate,
            // ById, and then the plain directional look.
            if (state->isComplex())
            {
                showComplex(*state);
            }
            else if (state->isPlayCycles())
            {
                // Moves to the next sub-state in name order and arms m_cycleCountdown.
                showNextSubState();
            }
            else if (state->isRotate())
            {
                showRandomSubState();
                // Stops any PlayCycles countdown; showRandomSubState has armed m_repickCountdown
                // instead.
                m_cycleCountdown = 0.0f;
            }
            else if (state->isById())
            {
                // A PlayBack state keeps the current look and only turns on reverse playback,
                // which update drives by winding the animation time back.
                if (state->isPlayBack())
                {
                    m_reverse = true;
                }
                else
                {
                    showById(unit, *state);
                    m_cycleCountdown = 0.0f;
                    m_reverse = false;
                }
            }
            else
            {
                // In the plain case the unit's state type picks a named sub-state; when it is
                // missing, state becomes empty and the view is left with its children hidden.
                if (unit->getStateTypeId() != -1)
                    state =
                        state->getSubState(GameConfig::instance().unitNames().nameOf(unit->getStateTypeId()));
                hideStateChildren();
                // showByAngle is tried first; the template for the angle is copied only when it
                // returns false.
                if (state && !state->showByAngle(static_cast<int>(unit->getAngle()), *this))
                    showDirectional(unit, *state);
                m_cycleCountdown = 0.0f;
            }
            // Some looks are copied whole, the template's input with them. The view's own input
            // state again: a press held on the unit goes on to its click, and a hover stays,
            // while the unit grows or starts to work.
            setState(input);
            // When no state is left, the view is not activated, keeps its deep offset, and the
            // start frame stays 0.
            if (state)
            {
                activate();
                show();
                m_deepOffset = state->getDeepOffset();
                startFrame = state->getStartFrame();
                playStateSound(*state);
            }
        }
    }
    // The hidden state overrides the show above.
    if (unit->getState() == eUnitState::hidden)
        hide();
    else
        show();
    updatePosition(unit);
    refreshUpgradeButton();
    refreshUpgradeButtonState();
    refreshUpgradeIndicator();

    // Reverse stops automatic playback. For a walk turned to the mirrored side, t0 = 0.3 with
    // anim_length 1.0 resumes at 0.8.
    if (m_reverse)
    {
        PlayAnimation = false;
        invalidate();
    }
    else if (isWalking(unit->getState()))
    {
        // A walk keeps its phase; a turn to the mirrored side starts at the opposite half.
        setAnimTime(getInverceX() != x0 ? t0 + 0.5f * anim_length : t0);
    }
    else
    {
        // Other states restart at the state's start frame, which is 0 when no state was applied.
        setFrame(startFrame);
    }
}

void cUnitView::playStateSound(const ViewState& state) const
{
    // Animals never sound here, whatever their state.
    if (state.getSoundId().empty() || isOfCategory(UnitCategory::animal))
        return;
    // Nothing sounds while the level is being built or after it was left.
    if (!levelViews().isLevelRunning())
        return;
    if (cGameSounds* sounds = cGameSounds::instance())
        sounds->playSingle(state.getSoundId(), 0.2f, 0.0f);
}

void cUnitView::copyLook(const Engine::cButton& source)
{
    const Engine::cVector2 position = getPosition();
    const float deep = getDeep();
    // The copy replaces the view's own position without moving its children: moving to the
    // template's place first keeps the children where they are relative to the view.
    setPosition(source.getPosition());
    copyFrom(source);
    setPosition(position);
    // The deep is put back as well, so the template's deep does not replace the depth order set by
    // updatePosition.
    setDeep(deep);
    // The template's effects are copied hidden (the template is): on the unit they belong to
    // the look.
    for (Engine::cView* effect : getParticleChildren())
        effect->show();
}

void cUnitView::adoptPart(Engine::cButton* part)
{
    part->setParent(this);
    // Recorded so the destructor detaches the part instead of deleting it with the children.
    m_borrowed.insert(part);
}

void cUnitView::showComplex(ViewState& state)
{
    state.showComplex(*this);
    // A complex look uses the state's single position offset, not one per angle.
    m_viewOffset = state.getPosOffset();
}

boost::shared_ptr<Engine::cButton> cUnitView::showDirectional(const cUnit::Ptr& unit, ViewState& state)
{
    // A missing template leaves the previous look in place but still takes the offset for the
    // angle.
    const auto view = state.getViewByAngle(unit->getAngle());
    if (view)
        copyLook(*view);
    m_viewOffset = state.getOffsetByAngle(unit->getAngle());
    return view;
}

boost::shared_ptr<Engine::cButton> cUnitView::showById(const cUnit::Ptr& unit, ViewState& state)
{
    // A unit without a view state id gets "default", written back to the unit, so later lookups
    // use the same id.
    if (unit->getViewStateId().empty())
        unit->setViewStateId(L"default");
    const auto view = state.getById(unit->getViewStateId());
    if (view)
        copyLook(*view);
    m_viewOffset = state.getPosOffset();
    return view;
}

void cUnitView::showRandomSubState()
{
    // -1 keeps the repick timer off unless a pick succeeds, so a state without sub-states is never
    // picked again.
    m_repickCountdown = -1.0f;
    const ViewState::SubStates* subStates = currentSubStates();
    if (!subStates)
        return;
    auto chosen = subStates->begin();
    std::advance(chosen, randomInt(0, static_cast<int>(subStates->size())));
    const auto view = showDirectional(m_unit, *chosen->second);
    // Picks again after a whole number of animation lengths, from randomInt(1, 3). For example,
    // length 0.8 with multiple 2 gives 1.6. A zero length becomes 1 so the timer still runs.
    m_repickCountdown = (view ? view->anim_length : 0.0f) * static_cast<float>(randomInt(1, 3));
    if (m_repickCountdown == 0.0f)
        m_repickCountdown = 1.0f;
}

void cUnitView::showNextSubState()
{
    const ViewState::SubStates* subStates = currentSubStates();
    if (!subStates)
        return;
    // Starts from -1, so the first call shows the first sub-state. Past the end it wraps to 0:
    // with three sub-states the order is 0, 1, 2, 0.
    ++m_sequenceIndex;
    if (m_sequenceIndex >= static_cast<int>(subStates->size()) || m_sequenceIndex < 0)
        m_sequenceIndex = 0;
    auto next = subStates->begin();
    std::advance(next, m_sequenceIndex);
    ViewState& sub = *next->second;
    const auto view = showDirectional(m_unit, sub);
    playStateSound(sub);
    // Plays for a random count of animation lengths between the sub-state's cycle bounds. For
    // example, length 0.5 with 4 cycles gives 2.0 before update applies the state again and the
    // next sub-state follows.
    m_cycleCountdown = (view ? view->anim_length : 0.0f) *
                       static_cast<float>(randomInt(sub.getCyclesMin(), sub.getCyclesMax()));
    if (view)
        view->setAnimTime(0.0f);
}

void cUnitView::hideStateChildren()
{
    // Loops over a copy of the child list, so the list can change during the loop; the two head-up
    // pieces keep their visibility.
    for (Engine::cControl* child : std::vector<Engine::cControl*>(getChildren().begin(), getChildren().end()))
    {
        if (child == m_upgradeButton || child == m_upgradeIndicator)
            continue;
        child->hide();
    }
}

void cUnitView::update()
{
    Engine::cButton::update();
    // The countdowns run after the button's own update, on the same frame time.
    const float dt = frameTime();
    if (m_reverse)
    {
        // Reverse playback takes the frame time off the animation time and skips both countdowns.
        setAnimTime(getAnimTime() - dt);
        return;
    }
    if (m_cycleCountdown > 0.0f)
    {
        // Frame times that add up to the countdown exactly end it too: a countdown left at 0
        // would hold the sequence for good.
        m_cycleCountdown -= dt;
        // applyState for a PlayCycles state calls showNextSubState, which arms the countdown
        // again.
        if (m_cycleCountdown <= 0.0f && m_unit)
            applyState(m_unit);
        return;
    }
    // -1 is the off value. When the timer fires, it is reset to -1 before applyState, and a Rotate
    // state arms it again.
    if (m_repickCountdown != -1.0f)
    {
        m_repickCountdown -= dt;
        if (m_repickCountdown <= 0.0f)
        {
            m_repickCountdown = -1.0f;
            if (m_unit)
                applyState(m_unit);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Input

void cUnitView::onEnable()
{
    UnitView::onEnable();
    // Started after the button's own input, so that the button's handlers have run when the
    // watch hears a press or a release.
    m_pressWatch.start();
}

void cUnitView::onDisable()
{
    UnitView::onDisable();
    m_pressWatch.stop();
}

void cUnitView::onPress()
{
    UnitView::onPress();
    // The watch hears of the press after the button has handled it.
    m_pressWatch.pressTaken();
}

void cUnitView::onClick()
{
    // The watch is told of the click before the button handles it.
    m_pressWatch.clicking();
    UnitView::onClick();
}

Engine::cButtonPrototype::eHold cUnitView::holdAt(const Engine::cVector2& point) const
{
    // Outside the view's rectangle the point is not held.
    if (!containsPoint(point))
        return eHold::None;
    // Asked at every move over the unit: whether a click orders it follows its state (a fire
    // breaking out on the town hall, a road built).
    if (m_unit && GameController::isNeverOrdered(m_unit))
        return eHold::Yielding;
    // Inside the rectangle, the picture holds the point when the frame shown draws there;
    // otherwise only the rectangle does.
    return isDrawnAt(point) ? eHold::Picture : eHold::Rectangle;
}

// ---------------------------------------------------------------------------------------------
// Place

void cUnitView::updatePosition(const cUnit::Ptr& unit)
{
    const Game* game = Game::instance();
    if (!game)
        return;
    // For example, layer 5, field y 320 and deep offset 2 give 5000 + 320 + 2 = 5322. The layer
    // keeps roads (4) below units (5) as long as y stays under 1000.
    setDeep(static_cast<float>(m_depthLayer) * 1000.0f + game->unitPos(unit).y + m_deepOffset);
    // The unit's field place plus the look's offset; without a game instance, deep and place are
    // left unchanged.
    setPosition(game->getUnitFieldPos(unit) + m_viewOffset);
}

// ---------------------------------------------------------------------------------------------
// Head-up pieces

void cUnitView::createUpgradeButton()
{
    const auto root = layout("Common/upgradeButton.xml");
    m_upgradeButton = new Engine::cLightButton(this);
    m_upgradeButton->loadXML(root);
    m_upgradeButton->setDeep(kHeadUpDeep);
    m_upgradeButton->enable();
    // Resource changes check affordability again; the scoped connection ends with the view.
    if (Game* game = Game::instance())
        m_resourcesConnection =
            game->getResources().changed.connect(boost::bind(&cUnitView::refreshUpgradeButtonState, this));
    TooltipManager& tooltips = TooltipManager::instance();
    // The tooltip handlers receive this view, so they can read its unit.
    m_upgradeButton->highlightOnSignal.connect(
        boost::bind(&TooltipManager::onUpgradeButtonHover, &tooltips, _1, this));
    m_upgradeButton->highlightOffSignal.connect(
        boost::bind(&TooltipManager::onUpgradeButtonLeave, &tooltips, _1, this));
    // The planner is asked when the button is pressed: the button (a child of this view) may
    // outlive the level model that made it, until the play view goes.
    m_upgradeButton->connectClick(
        [this](Engine::cView*)
        {
            if (Game* game = Game::instance())
                game->getController().onUnitViewClick(this);
        });
}

void cUnitView::refreshUpgradeButton()
{
    const auto description = getDescription();
    // A description whose offset equals kNoOffset means the type has no upgrade button.
    if (!description || !m_unit || description->getUpgradeButtonOffset() == kNoOffset)
        return;
    const bool production = isOfCategory(UnitCategory::mill) || isOfCategory(UnitCategory::plant);
    const bool base = isOfCategory(UnitCategory::base);
    // Created once, the first time a mill, plant or base gets here.
    if ((production || base) && !m_upgradeButton)
        createUpgradeButton();

    const int level = m_unit->getLevel();
    const auto type = m_unit->getTypeInfo();
    // The top level index: a type with 3 levels gives 2; without type info it is 0.
    const int last = (type ? type->levelCount() : 1) - 1;
    // A mill with 3 levels gets the button only at level 1, and a base at levels 0 and 1. Below,
    // the button is also hidden at the unit's max level, while it upgrades, and while it burns or
    // is damaged.
    const bool upgradable = ((production && level != 0) || base) && level != last;
    const bool shown = (production || base) && upgradable && level != m_unit->getMaxLevel() &&
                       m_unit->getState() != eUnitState::upgrade && !m_unit->isInFireOrDamaged();
    if (!m_upgradeButton)
        return;
    if (!shown)
    {
        m_upgradeButton->hide();
        // A hidden button counts as unlit, so the next time it lights the arrow is traced again.
        m_arrowLit = false;
        return;
    }
    m_upgradeButton->show();
    const auto& positions = description->getUpgradeButtonPositions();
    // A level the list does not reach takes the common offset.
    const Engine::cVector2 offset = static_cast<size_t>(level) < positions.size()
                                        ? positions[static_cast<size_t>(level)]
                                        : description->getUpgradeButtonOffset();
    // Placed relative to the view's current position, so it moves only when this refresh runs.
    m_upgradeButton->setPosition(getPosition() + offset);
}

void cUnitView::refreshUpgradeButtonState()
{
    if (!m_upgradeButton || !m_unit)
        return;
    const Game* game = Game::instance();
    const auto info = m_unit->getActiveLevelInfo();
    // Affordable when the game's resources contain the active level's upIn cost.
    const bool affordable = game && info && const_cast<Game*>(game)->getResources().contains(info->upIn);
    // The button stays enabled even when the cost cannot be paid; it only looks disabled.
    m_upgradeButton->enable();
    if (affordable && m_unit->getState() == eUnitState::idle)
    {
        m_upgradeButton->setShowDisabled(false);
        // The upgrade pointer points at a button the player sees: a building not yet built
        // (or at its last level) has none, and its pointer would hold every other click.
        if (m_upgradeButton->isVisible())
            m_unit->showTip(4);
    }
    else
    {
        m_upgradeButton->setShowDisabled(true);
    }
    // Traced after the look has changed, so the lit state it compares is the new one.
    traceArrow();
}

bool cUnitView::isUpgradeLit() const
{
    return m_upgradeButton && m_upgradeButton->isShown() && !m_upgradeButton->getShowDisabled();
}

void cUnitView::traceArrow()
{
    const bool lit = isUpgradeLit();
    // Only the change from unlit to lit is traced, with the coordinates rounded: 120.6;44.4 is
    // written as 121;44.
    if (lit && !m_arrowLit && m_unit)
    {
        const Engine::cVector2& at = m_upgradeButton->getPosition();
        GameTrace::write((L"Upgrade arrow lit: " + m_unit->typeName + L" at " +
                          std::to_wstring(static_cast<int>(std::lround(at.x))) + L";" +
                          std::to_wstring(static_cast<int>(std::lround(at.y))) + L"\n")
                             .c_str());
    }
    m_arrowLit = lit;
}

void cUnitView::refreshUpgradeIndicator()
{
    const auto description = getDescription();
    if (!description || !m_unit)
        return;
    // Any old indicator is dropped and a new one built, so a level change never leaves the old
    // level's picture.
    if (m_upgradeIndicator)
    {
        m_upgradeIndicator->hide();
        deleteLater(m_upgradeIndicator);
        m_upgradeIndicator = nullptr;
    }
    const bool production = isOfCategory(UnitCategory::mill) || isOfCategory(UnitCategory::plant);
    const bool base = isOfCategory(UnitCategory::base);
    if (!production && !base)
        return;
    // Production buildings count from one level lower than bases: a mill at level 2 and a base at
    // level 1 both take child 1, and zero or less shows none.
    const int n = production ? m_unit->getLevel() - 1 : m_unit->getLevel();
    if (n <= 0)
        return;
    Engine::tPropertiesPtr child;
    // A level beyond the indicators of the layout shows none.
    if (!layout("Common/upgradeIndicators.xml")->getChildAt(static_cast<unsigned>(n), child))
        return;
    m_upgradeIndicator = new Engine::cPicture(this);
    m_upgradeIndicator->loadXML(child);
    m_upgradeIndicator->setDeep(kHeadUpDeep);
    m_upgradeIndicator->show();
    // As with the button, a level beyond the position list takes the common offset.
    const auto& positions = description->getUpgradeIndicatorPositions();
    const Engine::cVector2 offset = static_cast<size_t>(n) < positions.size()
                                        ? positions[static_cast<size_t>(n)]
                                        : description->getUpgradeIndicatorOffset();
    m_upgradeIndicator->setPosition(getPosition() + offset);
}

void cUnitView::showGoalTick(bool show)
{
    // Created hidden on the first call, even when that call hides it.
    if (!m_goalTick)
    {
        m_goalTick = new Engine::cPicture(this);
        m_goalTick->loadXML(layout("Common/goalTick.xml"));
        m_goalTick->hide();
    }
    if (!show)
    {
        m_goalTick->hide();
        return;
    }
    // A unit type without a description puts the tick on the unit itself.
    const auto description = getDescription();
    const Engine::cVector2 offset =
        description ? description->getGoalTickOffset() : Engine::cVector2(0.0f, 0.0f);
    m_goalTick->setPosition(getPosition() + offset);
    m_goalTick->show();
}

void cUnitView::startFade(float time)
{
    const auto& effects = getParticleChildren();
    // One rate per particle child; the rate is 0 for children that are not Pyro effects, or for
    // all of them when time is not positive.
    m_fadeRates.assign(effects.size(), 0.0f);
    for (size_t i = 0; i < effects.size(); ++i)
        if (const auto* effect = dynamic_cast<const Engine::cPyro*>(effects[i]); effect && time > 0.0f)
            m_fadeRates[i] = effect->getPyroScale() / time;
}

void cUnitView::fadeStep(float dt)
{
    const auto& effects = getParticleChildren();
    // Bounded by both sizes in case the children changed since startFade; each step takes rate ×
    // dt off the scale, for example 2 × 0.1 = 0.2.
    for (size_t i = 0; i < effects.size() && i < m_fadeRates.size(); ++i)
        if (auto* effect = dynamic_cast<Engine::cPyro*>(effects[i]))
            effect->setPyroScale(effect->getPyroScale() - m_fadeRates[i] * dt);
}
