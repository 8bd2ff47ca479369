/*
 * Times one production cycle of a unit and then drops its output on the unit. On start the cycle
 * length comes from the unit's active level. Each update advances it by the frame time, sped up
 * while mills have their bonus, and shows progress as a percentage. When the cycle ends, the
 * level's resOut is added to a resource heap at the unit; if no heap is there, one is created and
 * the controller reassigns goals. Save and load keep the unit, elapsed time and cycle length in
 * that order.
 */
#include "game/heroes/ProduceActionItem.h"
#include "game/heroes/ActionItemFactory.h"
#include "game/heroes/GameController.h"
#include "game/heroes/WorkActionItem.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitLevelInfo.h"
#include "game/world/cUnit.h"
namespace
{
// Registered at static initialisation, so a saved ProduceAction can be rebuilt through the factory
// before load fills it in.
const ActionItemRegistration registration(ProduceAction, &createActionItem<ProduceActionItem>);
}
ProduceActionItem::ProduceActionItem() : ActionItem(ProduceAction) {}
ProduceActionItem::ProduceActionItem(const UnitPtr& unit) : ActionItem(ProduceAction), m_unit(unit) {}
void ProduceActionItem::save(LevelArchive& a, const UnitNumbering& n) const
{
    ActionItem::save(a, n);
    writeUnit(a, n, m_unit);
    a.write4(m_elapsed);
    a.write4(m_time);
}
void ProduceActionItem::load(LevelArchive& a, const Units& u)
{
    ActionItem::load(a, u);
    m_unit = readUnit(a, u);
    a.read4(m_elapsed);
    a.read4(m_time);
    if (!m_unit)
        a.fail("produce without unit");
    // Progress is restored from the saved times: 3 seconds elapsed of 12 shows 25 percent.
    progressOn(m_unit);
    if (m_time > 0)
        setProgress(m_elapsed / m_time * 100);
}
void ProduceActionItem::start()
{
    m_elapsed = 0;
    const auto info = m_unit->getActiveLevelInfo();
    // With no level info the cycle length is 0, so the first update clamps elapsed to 0, finds it
    // equal and finishes at once.
    m_time = info ? info->produceTime : 0;
    const UnitPtr unit = m_unit;
    // The lambda gives the unit each work item acts on, and none for other items. An upgrade found
    // working on this unit makes the item done at once, so the unit is not put into produce.
    const Ptr upgrade = findFirstOfKind(unit, UpgradeAction,
                                        [](const Ptr& item)
                                        {
                                            const auto* work =
                                                dynamic_cast<const WorkActionItem*>(item.get());
                                            return work ? work->getTarget() : UnitPtr();
                                        });
    if (upgrade)
        setDone();
    else
        m_unit->setState(eUnitState::produce, -1);
    progressOn(m_unit);
    if (m_time > 0)
        setProgress(0);
    ActionItem::start();
}
void ProduceActionItem::resetDone()
{
    m_unit->setState(eUnitState::produce, -1);
    ActionItem::resetDone();
}
void ProduceActionItem::update()
{
    if (isDone())
        return;
    float dt = frameTime();
    if (Game::instance()->bonusSpeedMills())
        dt *= GameConfig::instance().getConstants().kMillBonusSpeed;
    m_elapsed += dt;
    // Clamping lets the exact equality below end the cycle: with a length of 5, elapsed 4.9 plus a
    // 0.2 frame becomes 5 and finishes.
    if (m_elapsed > m_time)
        m_elapsed = m_time;
    if (m_time > 0)
        setProgress(m_elapsed / m_time * 100);
    if (m_elapsed == m_time)
        finish();
}
void ProduceActionItem::finish()
{
    GameConfig& config = GameConfig::instance();
    if (config.isOfCategory(m_unit->getTypeId(), UnitCategory::plant))
    {
        m_unit->setState(eUnitState::idle, -1);
        progressOff();
    }
    const auto info = m_unit->getActiveLevelInfo();
    // A level that yields nothing still ends its cycle: otherwise the item would finish again
    // every frame and its chain would never end.
    if (!info || info->resOut.isEmpty())
    {
        notifyFinished();
        return;
    }
    const cGameResources out(info->resOut);
    // The heap's unit type is named after the first resource in the output, so only that item
    // decides what kind of heap is created.
    const int type = config.getTypeId(config.resourceNames().nameOf(out.getItems().begin()->first));
    UnitPtr heap;
    // The first attached unit of the resource category is reused as the heap, so repeated cycles
    // pile onto one heap.
    for (const UnitPtr& a : m_unit->getAttached())
        if (config.isOfCategory(a->getTypeId(), UnitCategory::resource))
        {
            heap = a;
            break;
        }
    Game* game = Game::instance();
    const bool newHeap = !heap;
    if (newHeap)
    {
        heap = game->addUnit(type, 0, -1, eUnitState::idle, 0.0f, game->productPos(*m_unit), {}, L"");
        m_unit->attach(heap);
    }
    heap->resources.add(out);
    // A goal at this mill that had nothing to fetch waited for a heap; now there is one.
    if (newHeap)
        game->getController().assignGoals();
    notifyFinished();
}
