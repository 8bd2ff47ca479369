/*
 * Runs one tooltip manager that shows hover tips for units, upgrade buttons and resource rows,
 * problem tips for refused clicks, and a coloured selection picture under a hovered unit. It is
 * made on the first call to instance(), loads its text line, one window per Window and the
 * selection picture sets from XML, and is deleted through ManagerShutdowns. A hover records its
 * control as owner through takeOwner and builds a window. The matching leave, the per-frame check
 * in update that the pointer is still on the owner, or the unit's removal clears the tips. The
 * unit notifications rebuild the selection and the hovered tip from the stored unit pointers.
 */
#include "game/hud/TooltipManager.h"

#include "engine/core/StringUtils.h"
#include "engine/core/cFileSystem.h"
#include "engine/core/cLogic.h"
#include "engine/core/cStrings.h"
#include "engine/core/cTimer.h"
#include "engine/devices/cResourceManager.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cMultiLineText.h"
#include "engine/ui/cPicture.h"
#include "game/heroes/GameController.h"
#include "game/hud/UnitViewDescription.h"
#include "game/hud/UnitViewLibrary.h"
#include "game/hud/cTooltipView.h"
#include "game/hud/cUnitView.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/GridPathFinder.h"
#include "game/world/LevelTutor.h"
#include "game/world/ManagerShutdowns.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/UnitTypeInfo.h"
#include "game/world/cUnit.h"

namespace
{

// Indexed by Window, so the order must follow the enum. Each name is both the XML child a window
// is loaded from and what windowName returns.
const wchar_t* const WindowNames[TooltipManager::WindowCount] = {
    L"ProduceTip",          L"MillTip",         L"PlaceTip",     L"UpgradeTip", L"NoWayTip",
    L"NoBringToTooltipTip", L"NoFreeHeroesTip", L"NotEnoughTip", L"BarrierTip", L"ResourceTip",
    L"GarbageResTip",       L"SaveTip",         L"BaseTip",      L"BonusTip",   L"InFireTip",
    L"DamagedTip"};

// Read in order into m_fragments from the Strings child's attributes. load indexes this array by
// m_fragments' positions, so m_fragments must have no more than six entries.
const wchar_t* const FragmentNames[6] = {L"Income", L"Place",        L"NotEnough",
                                         L"NoWay",  L"NoFreeHeroes", L"Upgrade"};

// The text put before the missing resources of a refused upgrade; the strings table may give
// it in the player's language.
const wchar_t* const MissingText = L"Не хватает: ";

// A function-local static gives instance, built and shutdown one shared pointer. built only reads
// it and never creates the manager.
TooltipManager*& holder()
{
    static TooltipManager* manager = nullptr;
    return manager;
}

// A unit without type info gives an empty string.
std::wstring categoryOf(const cUnit& unit)
{
    const auto type = unit.getTypeInfo();
    return type ? GameConfig::instance().categoryNames().nameOf(type->categoryId) : std::wstring();
}

// A shared empty set for the lists a tip leaves blank, and for the held resources when no game
// exists.
const cGameResources& emptySet()
{
    static const cGameResources empty;
    return empty;
}

// The name a tip shows: the view description's, else the unit type's.
std::wstring displayName(const cUnit& unit, const cUnitView* view)
{
    // With a view, that view's own description is used. Without one, the library finds or loads
    // the description for the unit's type.
    const auto description =
        view ? view->getDescription() : UnitViewLibrary::instance().findOrLoad(unit.getTypeId());
    if (description && !description->getName().empty())
        return description->getName();
    return GameConfig::instance().unitNames().nameOf(unit.getTypeId());
}

// A unit pointed at by the level tutor means a tutorial panel is up, and the hover handlers show
// no tip meanwhile.
bool tutorialTipShown()
{
    return static_cast<bool>(LevelTutor::instance().getPointedUnit());
}

} // namespace

// Created on the first call and registered once with ManagerShutdowns. After shutdown, the next
// call makes a new manager and registers again.
TooltipManager& TooltipManager::instance()
{
    TooltipManager*& manager = holder();
    if (!manager)
    {
        manager = new TooltipManager();
        ManagerShutdowns::add(&TooltipManager::shutdown);
    }
    return *manager;
}

TooltipManager* TooltipManager::built()
{
    return holder();
}

// The holder is reset after the delete, so built returns null and instance builds anew.
void TooltipManager::shutdown()
{
    TooltipManager*& manager = holder();
    delete manager;
    manager = nullptr;
}

const wchar_t* TooltipManager::windowName(Window window)
{
    return WindowNames[window];
}

// The text line and every window start with no parent and are filled by load. An exception from
// load leaves the constructor, and with it the new in instance.
TooltipManager::TooltipManager() : Engine::cControl(nullptr), m_tipText(new Engine::cMultiLineText(nullptr))
{
    for (cTooltipView*& window : m_windows)
        window = new cTooltipView(nullptr);
    load();
    m_soundDelay = 0.0f;
    show();
    enable();
}

TooltipManager::~TooltipManager()
{
    // The windows and pictures are roots of the tree: they go with the manager.
    delete m_tipText;
    for (cTooltipView* window : m_windows)
        delete window;
    for (const SelectionSet& set : m_selections)
        for (Engine::cPicture* picture : set)
            delete picture;
}

void TooltipManager::load()
{
    Engine::cResourceManager* resources = Engine::cResourceManager::instance();
    if (!resources)
        throw "TooltipManager: the tooltips are read through the resource manager, which does not exist.";
    const Engine::tPropertiesPtr root = resources->getXml("UI/Tooltip.xml", true);
    Engine::tPropertiesPtr strings;
    // Without a Strings child, the fragments keep their default values.
    if (root->getChild(L"Strings", strings))
        for (size_t i = 0; i < m_fragments.size(); ++i)
            m_fragments[i] = strings->getAttribute(FragmentNames[i]);
    Engine::loadChildXML(m_tipText, root, L"tooltiptext", nullptr);
    m_tipText->setDeep(TipDeep);
    m_tipText->hide();
    // Each window is loaded and given the tip depth, then shown, enabled and hidden in that order,
    // so it starts enabled but off screen.
    for (int i = 0; i < WindowCount; ++i)
    {
        Engine::loadChildXML(m_windows[i], root, WindowNames[i], nullptr);
        m_windows[i]->setDeep(TipDeep);
        m_windows[i]->show();
        m_windows[i]->enable();
        m_windows[i]->hide();
    }
    // The selection pictures are optional. Without a file system or the selections file,
    // m_selections stays empty and showSelection returns before picking a picture.
    const Engine::cFileSystem* files = Engine::cFileSystem::instance();
    if (!files || !files->isKnown("UI/selections.xml"))
        return;
    Engine::tPropertiesList styles;
    resources->getXml("UI/selections.xml", true)->getChildren(styles);
    // Each child of the file is one style, picked by a level's selection number counted from 1 in
    // file order. Each style holds one picture per colour, at the index of its name in `colours`.
    for (const auto& style : styles)
    {
        SelectionSet set{};
        static const wchar_t* const colours[ColourCount] = {L"Green", L"Red", L"Blue", L"Orange"};
        for (int colour = 0; colour < ColourCount; ++colour)
        {
            set[colour] = new Engine::cPicture(nullptr);
            Engine::loadChildXML(set[colour], style, colours[colour], nullptr);
            set[colour]->hide();
        }
        m_selections.push_back(set);
    }
}

// judgeOwner runs every frame, before the delay is looked at. The unit sound plays once, on the
// frame the delay falls to zero or below, and only if the hovered unit still exists. For example,
// 0.5 with frames of 0.3 plays on the second frame. Without a timer the delay never runs down.
void TooltipManager::update()
{
    judgeOwner();
    const Engine::cTimer* timer = Engine::cTimer::instance();
    if (m_soundDelay <= 0.0f)
        return;
    m_soundDelay -= timer ? timer->getFrameTime() : 0.0f;
    if (m_soundDelay > 0.0f)
        return;
    m_soundDelay = 0.0f;
    const boost::shared_ptr<cUnit> unit = m_hoveredUnit.lock();
    if (Game* game = Game::instance(); game && unit)
        game->playUnitStateSound(unit);
}

void TooltipManager::takeOwner(Engine::cView* view, Owner kind)
{
    // Only a button prototype can own the tips; any other view gives a null owner with kind None.
    // A different earlier owner gets its leave first, so its tips are cleared before the new ones
    // are built.
    Engine::cControl* owner = dynamic_cast<Engine::cButtonPrototype*>(view);
    if (m_owner && m_owner != owner)
        leave(m_ownerKind);
    m_owner = owner;
    m_ownerKind = owner ? kind : Owner::None;
}

bool TooltipManager::isOwnersLeave(const Engine::cView* view) const
{
    // A leave counts when the view is null, when nobody owns the tips, or when it comes from the
    // owner. A late leave from a control that has since lost ownership is ignored.
    return !view || !m_owner || static_cast<const Engine::cControl*>(view) == m_owner;
}

void TooltipManager::leave(Owner kind)
{
    m_owner = nullptr;
    m_ownerKind = Owner::None;
    // The kind chooses what is hidden. A unit loses every tip, its selection and the hover record,
    // which also stops a pending sound. An upgrade button loses only its text line and upgrade
    // window, and a resource row loses every tip.
    switch (kind)
    {
    case Owner::Unit:
        hideTips();
        hideSelection();
        m_hoveredUnit.reset();
        break;
    case Owner::UpgradeButton:
        m_tipText->hide();
        m_windows[UpgradeTip]->hideTip();
        break;
    case Owner::ResourceRow:
        hideTips();
        break;
    case Owner::None:
        break;
    }
}

void TooltipManager::judgeOwner()
{
    if (!m_owner)
        return;
    // The owner is kept by address only: a control deleted since, or one made at its address,
    // is no longer what the tips answer.
    auto* owner =
        Engine::cControl::isAlive(m_owner) ? dynamic_cast<Engine::cButtonPrototype*>(m_owner) : nullptr;
    if (!owner)
    {
        leave(m_ownerKind);
        return;
    }
    const Engine::cLogic* logic = Engine::cLogic::instance();
    // With no logic the owner is left alone. A shown owner under the pointer keeps the tips.
    if (!logic || (owner->isShown() && owner->containsPoint(logic->getMousePosition())))
        return;
    // The pointer is not on it, though no leave came: it was hidden under the pointer, went
    // from under it, or the pointer's last move was told before the pointer got where it is.
    // The control is told the pointer left, so that its look follows and its leave takes the
    // tips; one that cannot raise a leave now loses them all the same.
    if (owner->getState() == Engine::cButtonPrototype::StateHover && !owner->isInputLocked())
        owner->onLeave();
    // Skips the second leave when onLeave has already ended the ownership.
    if (m_owner == owner)
        leave(m_ownerKind);
}

// Returns NoProblem without a game or a unit. The cost and blocked cell the planner fills in are
// dropped here.
int TooltipManager::problemOf(const boost::shared_ptr<cUnit>& unit) const
{
    Game* game = Game::instance();
    if (!game || !unit)
        return NoProblem;
    // The planner's own answer, so that the colour tells what a click would meet.
    cGameResources cost;
    Engine::cPoint blocked = kNoCell;
    return game->getController().getUnitProblem(unit, cost, blocked);
}

void TooltipManager::showSelection(cUnitView* view, int problem)
{
    if (!view || !view->getUnit())
        return;
    boost::shared_ptr<cUnit> unit = view->getUnit();
    const std::wstring category = categoryOf(*unit);
    // Heroes, ambient units and attachments get no selection.
    if (category == UnitCategory::hero || category == UnitCategory::ambient ||
        category == UnitCategory::attach)
        return;
    // A mill above level 0 that is neither burning nor damaged and has something attached gets
    // none either.
    if (category == UnitCategory::mill && !unit->isInFireOrDamaged() && unit->getLevel() > 0 &&
        !unit->getAttached().empty())
        return;
    // With problem 8 the call redraws the unit selected last instead of the given one and works
    // out that unit's problem again. It does nothing when no picture or unit is selected.
    if (problem == 8)
    {
        if (!m_currentSelection || !m_selectedUnit)
            return;
        unit = m_selectedUnit;
        problem = problemOf(unit);
        view = unit->getView();
        if (!view)
            return;
    }
    // A burning unit takes its record from getLevelInfo and any other unit from the active one.
    // The record's selection number picks the style.
    const auto record = unit->inFire ? unit->getLevelInfo() : unit->getActiveLevelInfo();
    const int number = record ? record->selection : 0;
    // A number past the styles of "UI/selections.xml" has no picture.
    if (number <= 0 || static_cast<size_t>(number) > m_selections.size())
        return;
    // A base always shows green, and so does any problem outside 0 to ColourCount-1. Otherwise the
    // problem value is the colour index, so 1 gives the picture loaded as "Red".
    const int colour =
        category == UnitCategory::base || problem < 0 || problem >= ColourCount ? Green : problem;
    Engine::cPicture* picture = m_selections[static_cast<size_t>(number) - 1][static_cast<size_t>(colour)];
    // Only a different picture hides the old one, so redrawing the same selection just moves it.
    if (picture != m_currentSelection && m_currentSelection)
        m_currentSelection->hide();
    m_currentSelection = picture;
    // The description places the picture of each selection number under its unit.
    Engine::cVector2 offset(0.0f, 0.0f);
    if (const auto description = view->getDescription())
    {
        const auto found = description->getSelectionOffsets().find(number);
        if (found != description->getSelectionOffsets().end())
            offset = found->second;
    }
    picture->setPosition(view->getPosition() + offset);
    // Under the unit, above the ground it stands on.
    picture->setDeep(view->getDeep() - 0.5f);
    picture->show();
    m_selectedUnit = unit;
}

void TooltipManager::hideSelection()
{
    if (!m_currentSelection)
        return;
    m_currentSelection->hide();
    m_currentSelection = nullptr;
    m_selectedUnit.reset();
}

void TooltipManager::onUnitViewHover(Engine::cView* view)
{
    auto* unitView = dynamic_cast<cUnitView*>(view);
    const Game* game = Game::instance();
    // Nothing happens for a non-unit view, a view without a unit, no game, a finished level, a
    // tutorial panel up, or a falling unit.
    if (!unitView || !unitView->getUnit() || !game || game->isLevelOver() || tutorialTipShown() ||
        unitView->getUnit()->getState() == eUnitState::falling)
        return;
    // Ownership is taken first, so an earlier owner's leave runs before the new selection and tip
    // are set. The sound delay then restarts.
    takeOwner(view, Owner::Unit);
    showSelection(unitView, problemOf(unitView->getUnit()));
    composeTip(unitView);
    m_hoveredUnit = unitView->getUnit();
    m_soundDelay = GameConfig::instance().getConstants().UnitSoundDelay;
}

void TooltipManager::onUnitViewLeave(Engine::cView* view)
{
    if (isOwnersLeave(view))
        leave(Owner::Unit);
}

cTooltipView* TooltipManager::buildTip(Window which, bool named, const std::wstring& name,
                                       const Engine::cVector2& at, const cGameResources& in,
                                       const cGameResources& out)
{
    // Clears the item slots, sets the name only when `named`, and places and shows the window. It
    // then fills the lists against what the game holds, which is nothing without a game.
    cTooltipView* window = m_windows[which];
    resetWindow(window);
    if (named)
        window->setText(L"UnitName", name);
    window->place(at);
    window->showTip();
    Game* game = Game::instance();
    const cGameResources& have = game ? game->getResources() : emptySet();
    window->setLists(in, out, have);
    // The in heading is left untouched for MillTip and BaseTip, and the out heading for PlaceTip
    // and UpgradeTip. Elsewhere each heading shows only over a non-empty list.
    const bool inUsed = which != MillTip && which != BaseTip;
    const bool outUsed = which != PlaceTip && which != UpgradeTip;
    if (inUsed)
        window->showText(L"in", !in.isEmpty());
    if (outUsed)
        window->showText(L"out", !out.isEmpty());
    return window;
}

cTooltipView* TooltipManager::buildBonusTip(const cUnit& unit, const Engine::cVector2& at)
{
    cTooltipView* window = m_windows[BonusTip];
    resetWindow(window);
    // All four bonus texts are hidden, then the one whose tag equals the unit's type name is
    // shown.
    for (const wchar_t* tag :
         {L"BonusSpeedHero", L"BonusSpeedMan", L"BonusSpeedMills", L"BonusSpeedUpgrades"})
        window->showText(tag, false);
    window->showText(unit.typeName, true);
    const NameIdTable& names = GameConfig::instance().resourceNames();
    // At most three resources fill the slots From, Num and x numbered 1 to 3, in the record's
    // order. entry ends one past the last slot filled, so two resources leave it at 3.
    int entry = 1;
    if (const auto record = unit.getActiveLevelInfo())
        for (const auto& [id, count] : record->resIn.getItems())
        {
            if (entry > 3)
                break;
            const std::wstring index = std::to_wstring(entry++);
            window->setPicture(L"From" + index, "Units/Icons/" + Engine::toUtf8(names.nameOf(id)) + ".jpg");
            window->setText(L"Num" + index, std::to_wstring(count));
            window->showPicture(L"x" + index);
        }
    // "for" leads the resources the bonus is had for; a free bonus has none to lead.
    window->showText(L"For", entry > 1);
    window->place(at);
    window->showTip();
    return window;
}

void TooltipManager::composeTip(cUnitView* view)
{
    const boost::shared_ptr<cUnit> unit = view->getUnit();
    const std::wstring name = displayName(*unit, view);
    const auto record = unit->getActiveLevelInfo();
    if (!record)
        return;
    const Engine::cVector2 at = view->getPosition();
    const std::wstring category = categoryOf(*unit);
    const bool building = unit->getLevel() == 0;
    cTooltipView* window = nullptr;
    // State is checked before category: a burning unit first, then a damaged one, which shows its
    // repair cost. A unit at level 0 shows its placing cost upIn.
    if (unit->inFire)
        window = buildTip(InFireTip, false, name, at, record->resIn, record->resOut);
    else if (unit->isDamaged)
        window = buildTip(DamagedTip, true, name, at, record->repairRes, record->resOut);
    else if (category == UnitCategory::hero || category == UnitCategory::ambient)
        return;
    else if (category == UnitCategory::mill)
        window = building ? buildTip(PlaceTip, true, name, at, record->upIn, emptySet())
                          : buildTip(MillTip, true, name, at, emptySet(), record->resOut);
    else if (category == UnitCategory::plant)
    {
        if (building)
            window = buildTip(PlaceTip, true, name, at, record->upIn, emptySet());
        else
        {
            window = buildTip(ProduceTip, true, name, at, record->resIn, record->resOut);
            // The arrow between the lists shows only when both lists hold something.
            if (!record->resIn.isEmpty() && !record->resOut.isEmpty())
                window->showPicture(L"arrow");
        }
    }
    else if (category == UnitCategory::barrier)
        window = buildTip(BarrierTip, true, name, at, record->resIn, record->resOut);
    else if (category == UnitCategory::barrierroad)
        // A road barrier (a broken road, a fire on a road) is cleared for its "UpIn": the
        // planner charges that, and its problem tip counts what is missing from it. The tip
        // shows that cost, not the "ResIn" a click never takes, which would tell the player a
        // wrong price.
        window = buildTip(BarrierTip, true, name, at, record->upIn, record->resOut);
    else if (category == UnitCategory::road)
        window = building ? buildTip(PlaceTip, true, name, at, record->upIn, emptySet()) : nullptr;
    else if (category == UnitCategory::resource)
        window = buildTip(Game::isResourceName(unit->typeName) ? ResourceTip : GarbageResTip, true, name, at,
                          record->resIn, unit->resources);
    else if (category == UnitCategory::animal)
        window = buildTip(SaveTip, true, name, at, record->resIn, record->resOut);
    else if (category == UnitCategory::quest)
        window = building ? buildTip(PlaceTip, true, name, at, record->upIn, emptySet())
                          : buildTip(BaseTip, true, name, at, emptySet(), record->autoResOut);
    else if (category == UnitCategory::base)
        window = buildTip(BaseTip, true, name, at, emptySet(), record->autoResOut);
    else if (category == UnitCategory::bonus)
        window = buildBonusTip(*unit, at);
    // A built road, an unlisted category or a failed build gives null. That keeps the previous
    // current window, and the hero, ambient and missing-record cases return before this line.
    setCurrentWindow(window);
}

void TooltipManager::resetWindow(cTooltipView* window)
{
    // Clears picture, multiplier and count slots 1 to 4, plus the What picture and count, so a
    // reused window shows nothing from its last use.
    for (int i = 1; i <= 4; ++i)
    {
        const std::wstring index = std::to_wstring(i);
        window->hidePicture(L"From" + index);
        window->hidePicture(L"x" + index);
        window->setText(L"Num" + index, std::wstring());
    }
    window->hidePicture(L"What");
    window->setText(L"WhatNum", std::wstring());
}

void TooltipManager::setCurrentWindow(cTooltipView* window)
{
    // A null window changes nothing. Switching to another window clears and hides the old one; the
    // new one has already been shown by its builder.
    if (!window)
        return;
    if (m_currentWindow && m_currentWindow != window)
    {
        resetWindow(m_currentWindow);
        m_currentWindow->hideTip();
    }
    m_currentWindow = window;
}

void TooltipManager::hideTips()
{
    // As a tip window does (`hideTip`), a hidden text is not hidden again.
    if (m_tipText->isVisible() || m_tipText->getTransparency() != 0.0f)
        m_tipText->hide();
    // Every window is hidden, whichever one is current. m_currentWindow is kept.
    for (cTooltipView* window : m_windows)
        window->hideTip();
}

void TooltipManager::showProblemTip(boost::shared_ptr<cUnit> unit, UnitProblem problem)
{
    if (!unit || !unit->getView())
        return;
    const Engine::cVector2 at = unit->getView()->getPosition();
    cTooltipView* window = nullptr;
    // Only the three route problems and NotEnoughResources have a window. Any other problem, a
    // unit without a view, or no game returns without touching the current window.
    switch (problem)
    {
    case NoRoute:
    case NoFreeHero:
    case NoDestination:
        window = m_windows[problem == NoRoute      ? NoWayTip
                           : problem == NoFreeHero ? NoFreeHeroesTip
                                                   : NoBringToTooltipTip];
        resetWindow(window);
        window->place(at);
        window->showTip();
        break;
    case NotEnoughResources:
    {
        Game* game = Game::instance();
        if (!game)
            return;
        // What is missing of the price the click was refused at: the planner's own, for every
        // kind of unit (a barrier is cleared for what it takes in, a road built for its
        // upgrade, a mill served for what lies at it).
        cGameResources cost;
        Engine::cPoint blocked = kNoCell;
        game->getController().getUnitProblem(unit, cost, blocked);
        window = m_windows[NotEnoughTip];
        resetWindow(window);
        window->place(at);
        window->showTip();
        // Lists only what is missing of the planner's cost; the out and held lists stay empty.
        window->setLists(missing(game->getResources(), cost), emptySet(), emptySet());
        break;
    }
    default:
        return;
    }
    setCurrentWindow(window);
}

void TooltipManager::onUnitProblem(boost::shared_ptr<cUnit> unit, UnitProblem problem)
{
    // Not enough resources shows the text line above the unit instead of a window. The text counts
    // what is missing from upIn and gets nothing appended when the game holds all of it.
    if (problem != NotEnoughResources)
    {
        showProblemTip(unit, problem);
        return;
    }
    cUnitView* view = unit ? unit->getView() : nullptr;
    const auto record = unit ? unit->getActiveLevelInfo() : nullptr;
    if (!view || !record)
        return;
    std::wstring text;
    appendMissingText(text, record->upIn);
    m_tipText->setLocalized(false);
    m_tipText->setText(text, true);
    const float textHeight = m_tipText->getSize().y;
    // Raises the line's middle by half the view's height plus half its own, so its bottom meets
    // the view's top. For example, a view 80 high and a text 20 high put it 50 above the view's
    // middle.
    m_tipText->setPosition(view->getPosition() +
                           Engine::cVector2(0.0f, -(view->getSize().y + textHeight) * 0.5f));
    m_tipText->show();
}

cGameResources TooltipManager::missing(const cGameResources& have, const cGameResources& cost)
{
    cGameResources result;
    // For each resource of the cost, keeps the part the held count does not cover. One not held
    // counts fully, while one with cost zero or fully held is left out. For example, cost 5 with 3
    // held gives 2, and 7 held gives none.
    for (const auto& [id, count] : cost.getItems())
    {
        if (count == 0)
            continue;
        const auto held = have.getItems().find(id);
        if (held == have.getItems().end())
            result.insert(id, count);
        else if (count > held->second)
            result.insert(id, count - held->second);
    }
    return result;
}

void TooltipManager::appendMissingText(std::wstring& text, const cGameResources& cost) const
{
    Game* game = Game::instance();
    // Nothing is appended without a game or when the held resources contain the whole cost.
    // Otherwise a new line gets the translated lead and the missing list.
    if (!game || game->getResources().contains(cost))
        return;
    std::wstring lead = MissingText;
    if (Engine::cStrings* strings = Engine::cStrings::instance())
        lead = strings->translate(lead);
    text += L"\n" + lead + missing(game->getResources(), cost).toText(false);
}

void TooltipManager::onUpgradeButtonHover(Engine::cView* button, cUnitView* view)
{
    if (tutorialTipShown() || !view || !view->getUnit())
        return;
    const boost::shared_ptr<cUnit> unit = view->getUnit();
    const auto record = unit->getActiveLevelInfo();
    if (!record)
        return;
    // The tip shows the upgrade price upIn and is placed at the unit's position, not at the
    // button's.
    takeOwner(button, Owner::UpgradeButton);
    setCurrentWindow(
        buildTip(UpgradeTip, true, displayName(*unit, view), view->getPosition(), record->upIn, emptySet()));
}

void TooltipManager::onUpgradeButtonLeave(Engine::cView* button, cUnitView*)
{
    if (isOwnersLeave(button))
        leave(Owner::UpgradeButton);
}

void TooltipManager::onResourceRowHover(Engine::cView* row, const std::wstring& name)
{
    if (tutorialTipShown() || !row)
        return;
    takeOwner(row, Owner::ResourceRow);
    // The row's name is looked up as a unit type. The description's name is shown when there is
    // one, else the name as given, which is also what happens when the lookup gives a negative id.
    const int typeId = GameConfig::instance().unitNames().find(name);
    const auto description = typeId >= 0 ? UnitViewLibrary::instance().findOrLoad(typeId) : nullptr;
    showUnitTypeTip(description && !description->getName().empty() ? description->getName() : name,
                    row->getPosition());
}

void TooltipManager::showUnitTypeTip(const std::wstring& name, const Engine::cVector2& at)
{
    // A kind of resource takes and gives nothing: its window names it, with no heading over
    // an empty list.
    buildTip(ResourceTip, true, name, at, emptySet(), emptySet());
}

void TooltipManager::onResourceRowLeave(Engine::cView* row)
{
    if (isOwnersLeave(row))
        leave(Owner::ResourceRow);
}

void TooltipManager::onUnitChanged(boost::shared_ptr<cUnit> unit)
{
    // Acts only while a selection picture is shown. The 8 makes showSelection redraw the selected
    // unit, whichever unit changed.
    if (m_currentSelection && m_currentSelection->isShown() && unit)
        showSelection(unit->getView(), 8);
}

void TooltipManager::onUnitRemoved(boost::shared_ptr<cUnit> unit)
{
    if (unit && unit == m_selectedUnit)
        hideSelection();
    if (unit && unit == m_hoveredUnit.lock())
    {
        hideTips();
        m_hoveredUnit.reset();
    }
    // Its view goes with it.
    if (unit && m_owner && static_cast<Engine::cControl*>(unit->getView()) == m_owner)
    {
        m_owner = nullptr;
        m_ownerKind = Owner::None;
    }
    // After the clearing above, refresh redraws only what is still selected or hovered.
    refresh();
}

void TooltipManager::onUnitUpdated(boost::shared_ptr<cUnit>)
{
    refresh();
}

void TooltipManager::refresh()
{
    // Rebuilds the selection and the hovered unit's tip from current state. A hovered unit without
    // a view is skipped.
    if (m_selectedUnit)
        showSelection(m_selectedUnit->getView(), 8);
    if (const boost::shared_ptr<cUnit> unit = m_hoveredUnit.lock())
        if (cUnitView* view = unit->getView())
            composeTip(view);
}

void TooltipManager::reset()
{
    // Hides everything and drops every stored pointer without running the owner's leave.
    hideTips();
    hideSelection();
    m_hoveredUnit.reset();
    m_currentWindow = nullptr;
    m_owner = nullptr;
    m_ownerKind = Owner::None;
}
