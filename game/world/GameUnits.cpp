// Game: units entering and leaving the level, cells and field positions, and the occupancy
// grid that follows the units.
#include "game/world/Game.h"

#include "engine/core/StringUtils.h"
#include "engine/core/cString.h"
#include "engine/devices/cResourceManager.h"
#include "engine/ui/cPicture.h"
#include "game/world/GameConfig.h"
#include "game/world/LevelViews.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitTypeInfo.h"
#include "game/world/UnitView.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

using namespace boost::placeholders;

namespace
{

// Erases the entry of `table` under `id` that holds the unit.
void eraseUnit(Game::UnitMap& table, int id, const cUnit::Ptr& unit)
{
    // Several units share a type or category key, so the range of that key is searched for the
    // entry holding this very pointer; a unit not in the table leaves it unchanged.
    const auto range = table.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == unit)
        {
            // Erasing invalidates `it`, so the loop ends here and only the first matching entry
            // goes.
            table.erase(it);
            return;
        }
}

} // namespace

// Builds a unit of `typeId` at the field position `position`, registers it under its type and its
// category, makes its view and wires its signals; an unknown type throws a cStringA naming it
// before anything is created.
cUnit::Ptr Game::addUnit(int typeId, int level, int maxLevel, eUnitState state, float angle,
                         const Engine::cVector2& position, const boost::shared_ptr<cUnit::CellMap>& freeCells,
                         const std::wstring& viewStateId)
{
    GameConfig& config = GameConfig::instance();
    const auto type = config.getTypeInfo(typeId);
    if (!type)
        throw Engine::cStringA("Game::addUnit(): the unit type " + std::to_string(typeId) + " (\"" +
                               Engine::toUtf8(config.unitNames().nameOf(typeId)) +
                               "\") is not defined in \"Units/Units.xml\"");

    const cUnit::Ptr unit = boost::make_shared<cUnit>(typeId);
    const int depthLayer = config.getDepthLayerOfType(typeId);
    unit->typeName = config.unitNames().nameOf(typeId);
    unit->setViewStateId(viewStateId);
    // No slot is connected yet, so this level change reaches no handler; updateUnitCells below
    // does the cell work onUnitLevelChanged would.
    unit->setLevelAndState(level, state, false);
    unit->setAngle(angle);
    unit->setMaxLevel(maxLevel);
    Engine::cPoint cell;
    Engine::cVector2 offset;
    // The position is kept as a cell plus an offset from that cell's centre, which unitPos turns
    // back into the same position.
    posToCellAndOffset(position, cell, offset);
    unit->setCell(cell, offset);
    unit->setFreeCells(freeCells);
    m_unitsByType.emplace(typeId, unit);
    m_unitsByCategory.emplace(type->categoryId, unit);

    UnitView* view = m_views.makeUnitView(unit, depthLayer);

    auto& connections = m_unitConnections;
    if (isOfCategory(unit, UnitCategory::animal))
        connections.push_back(
            view->connectClick(boost::bind(&GameController::onAnimalClick, &m_controller, _1)));
    if (isOfCategory(unit, UnitCategory::base))
    {
        // A later base unit replaces this one as m_base.
        m_base = unit;
        connections.push_back(unit->connectAttached(boost::bind(&LevelViews::onUnitChanged, &m_views, _1)));
    }
    connections.push_back(view->connectClick(boost::bind(&GameController::onUnitClick, &m_controller, _1)));

    // Slots of one signal run in the order they were connected: on a level change the controller's
    // hero handling, then the view update, then this game's cells; on removal the controller, then
    // the views, then onUnitRemoved.
    connections.push_back(
        unit->connectLevelChanged(boost::bind(&GameController::handleHeroUnit, &m_controller, _1)));
    connections.push_back(unit->connectRemoved(boost::bind(&GameController::handleUnit, &m_controller, _1)));
    connections.push_back(unit->connectRemoved(boost::bind(&LevelViews::onUnitRemoved, &m_views, _1)));
    connections.push_back(unit->connectLevelChanged(boost::bind(&LevelViews::onUnitUpdated, &m_views, _1)));
    connections.push_back(unit->connectLevelChanged(boost::bind(&Game::onUnitLevelChanged, this, _1)));
    connections.push_back(
        unit->connectStateTransition(boost::bind(&Game::onUnitStateChanged, this, _1, _2, _3)));
    connections.push_back(unit->connectRemoved(boost::bind(&Game::onUnitRemoved, this, _1)));

    updateUnitCells(unit, false);

    // Ambient, attach and hero units and the BarrierFlood type get no hover highlight.
    const bool quiet = isOfCategory(unit, UnitCategory::ambient) ||
                       isOfCategory(unit, UnitCategory::attach) || isOfCategory(unit, UnitCategory::hero) ||
                       unit->typeName == L"BarrierFlood";
    if (!quiet)
    {
        connections.push_back(
            view->highlightOnSignal.connect(boost::bind(&LevelViews::onUnitViewHover, &m_views, _1)));
        connections.push_back(
            view->highlightOffSignal.connect(boost::bind(&LevelViews::onUnitViewLeave, &m_views, _1)));
    }
    return unit;
}

// A new level can change whether the unit's cells block, so the grid is updated;
// m_obstacleArrowTimer is set as onUnitRemoved also sets it.
void Game::onUnitLevelChanged(const cUnit::Ptr& unit)
{
    updateUnitCells(unit, false);
    m_obstacleArrowTimer = 0.01f;
}

void Game::onUnitStateChanged(const cUnit::Ptr& unit, eUnitState, eUnitState)
{
    // A hidden unit frees its cells whatever its level says; any other state applies the current
    // level's rule again, so leaving hidden blocks them anew where that rule blocks.
    updateUnitCells(unit, unit->getState() == eUnitState::hidden);
}

void Game::onUnitRemoved(const cUnit::Ptr& unit)
{
    eraseUnit(m_unitsByType, unit->getTypeId(), unit);
    // Freed by force, since the removed unit's level rule no longer applies.
    updateUnitCells(unit, true);
    if (const auto type = unit->getTypeInfo())
        eraseUnit(m_unitsByCategory, type->categoryId, unit);
    m_obstacleArrowTimer = 0.01f;
}

void Game::onResourcesChanged(cGameResources*)
{
    m_views.showResources();
}

void Game::stopInput(const cUnit::Ptr&)
{
    m_cancelConnection.disconnect();
    m_levelFinished.disconnect_all_slots();
}

// Centre of the cell in field coordinates: with CellWidth 64 and no field offset, cell (2, 3)
// gives (2*64+32, 3*64+32) = (160, 224).
Engine::cVector2 Game::cellToPos(const Engine::cPoint& cell) const
{
    const int width = GameConfig::instance().getConstants().CellWidth;
    const float half = static_cast<float>(width) * 0.5f;
    return Engine::cVector2(static_cast<float>(cell.x * width) + half,
                            static_cast<float>(cell.y * width) + half) +
           m_fieldOffset;
}

Engine::cPoint Game::posToCell(const Engine::cVector2& position) const
{
    const float width = static_cast<float>(GameConfig::instance().getConstants().CellWidth);
    const Engine::cVector2 cells = (position - m_fieldOffset) / width;
    // The cast truncates toward zero: with CellWidth 64, a point 10 left of the field offset gives
    // -0.15 and so column 0, as does a point 10 right of it.
    return Engine::cPoint(static_cast<int>(cells.x), static_cast<int>(cells.y));
}

void Game::posToCellAndOffset(const Engine::cVector2& position, Engine::cPoint& cell,
                              Engine::cVector2& offset) const
{
    cell = posToCell(position);
    // The offset is measured from the cell's centre: with CellWidth 64 and no field offset, (100,
    // 40) gives cell (1, 0), centre (96, 32) and offset (4, 8).
    offset = position - cellToPos(cell);
}

Engine::cVector2 Game::cellOffsetToPos(const Engine::cPoint& cell, const Engine::cVector2& offset) const
{
    return cellToPos(cell) + offset;
}

Engine::cVector2 Game::unitPos(const cUnit& unit) const
{
    return cellOffsetToPos(unit.getCell(), unit.getOffset());
}

Engine::cVector2 Game::getUnitFieldPos(const cUnit::Ptr& unit) const
{
    return unitPos(unit) + Engine::cVector2(0.0f, -unit->getFallOffset());
}

Engine::cVector2 Game::productPos(const cUnit& producer) const
{
    return unitPos(producer) + producer.getProductionOffset();
}

Engine::cVector2 Game::freeCellPos(const Engine::cPoint& cell) const
{
    // Offsets are keyed by x * 1000 + y, the key the units' free-cell maps use too: cell (20, 14)
    // looks up 20014; a cell with no entry sits at its centre.
    const auto found = m_freeCellOffsets.find(cell.x * 1000 + cell.y);
    const Engine::cVector2 offset =
        found == m_freeCellOffsets.end() ? Engine::cVector2() : Engine::cVector2(found->second);
    return cellToPos(cell) + offset;
}

// Writes one flag value to each in-field cell of the unit's free-cell map: forceFree or a level
// with freeCell 1 clears the flags to 0, freeCell 0 sets kCellBlocked; any other freeCell, a type
// without levels or a unit without a cell map changes nothing.
void Game::updateUnitCells(const cUnit::Ptr& unit, bool forceFree)
{
    const auto type = unit->getTypeInfo();
    if (!type || type->levels.empty())
        return;
    int mode = 1;
    if (!forceFree)
    {
        // A level past the type's levels has no rule: its cells stay as they are.
        if (unit->getLevel() < 0 || unit->getLevel() >= type->levelCount())
            return;
        mode = type->levelInfo(unit->getLevel())->freeCell;
    }
    CellFlags value = 0;
    if (mode == 0)
        value = kCellBlocked;
    else if (mode != 1)
        return;
    const auto& cells = unit->getFreeCells();
    if (!cells)
        return;
    // Only a change of a cell starts the route search and the overlay afresh: most state
    // changes of a unit change no cell.
    bool changed = false;
    for (const auto& entry : *cells)
    {
        const Engine::cPoint& cell = entry.second;
        // A cell already holding the value counts as no change.
        if (m_occupancy.inside(cell) && m_occupancy.getCellFlags(cell) != value)
        {
            m_occupancy.setCellFlags(cell, value);
            changed = true;
        }
    }
    if (changed)
        occupancyChanged();
}

void Game::occupancyChanged()
{
    // The overlay is only marked stale here; getFreeCellOverlay rebuilds it on its next request.
    m_occupancy.reset();
    m_overlayStale = true;
}

void Game::buildFreeCellOverlay()
{
    // The new overlay keeps the old one's visibility; the first one built starts hidden.
    bool visible = false;
    if (m_overlay)
    {
        visible = m_overlay->isVisible();
        Engine::cControl::deleteLater(m_overlay);
        m_overlay = nullptr;
    }
    m_overlay = new Engine::cControl(getPlayView());
    const Engine::tPropertiesPtr layout = Engine::cResourceManager::instance()->getXml("freecell.xml", true);
    const GameConstants& constants = GameConfig::instance().getConstants();
    const float width = static_cast<float>(constants.CellWidth);
    // One picture per cell whose flags lack kCellBlocked, loaded from freecell.xml, placed at the
    // cell's centre point and sized one cell square.
    for (int x = 0; x < m_occupancy.getWidth(); ++x)
        for (int y = 0; y < m_occupancy.getHeight(); ++y)
        {
            const Engine::cPoint cell(x, y);
            if (m_occupancy.getCellFlags(cell) & kCellBlocked)
                continue;
            auto* picture = new Engine::cPicture(m_overlay);
            picture->loadXML(layout);
            picture->setDeep(picture->getPosition().y + 2000.0f);
            picture->setPosition(cellToPos(cell));
            picture->setSize(Engine::cVector2(width, width));
            picture->show();
        }
    if (visible)
        m_overlay->show();
    else
        m_overlay->hide();
    m_overlayStale = false;
}

Engine::cControl* Game::getFreeCellOverlay()
{
    // Returns null without building while the overlay is not wanted; otherwise builds it on first
    // use or after a cell change.
    if (!m_overlayWanted)
        return nullptr;
    if (!m_overlay || m_overlayStale)
        buildFreeCellOverlay();
    return m_overlay;
}
