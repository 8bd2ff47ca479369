/*
 * Runs the level's status panel: the clock with its medal marks, the resource counts and one row
 * per goal category. The constructor loads the layout and wires each resource row's highlight
 * signals to the tooltip manager. followLevel joins the game's resources-gained signal, and update
 * keeps retrying it each frame until a game exists. While the panel is enabled, update redraws the
 * clock and the medal marks, but only when the time or the medal state has changed. updateGoals
 * fills the rows prepared by loadXML from the game's goals, and hovering a row's button raises
 * goal arrows that any leave takes away again.
 */
#include "game/hud/cStatusPanel.h"

#include "engine/core/FromString.h"
#include "engine/core/StringUtils.h"
#include "engine/ui/LayoutKeys.h"
#include "engine/ui/cButtonPrototype.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cPyro.h"
#include "engine/ui/cTextLine.h"
#include "game/hud/TooltipManager.h"
#include "game/hud/cGoalArrow.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "game/world/LevelTutor.h"

#include <cmath>
#include <string>

namespace
{

// Tolerates null, so a layout that lacks one of the optional views simply leaves it out.
void showView(Engine::cControl* view, bool on)
{
    if (!view)
        return;
    if (on)
        view->show();
    else
        view->hide();
}

} // namespace

cStatusPanel::cStatusPanel(Engine::cControl* parent) : Engine::cForm(parent)
{
    Engine::loadLayout(*this, "UI/PanelStatus.xml");
    if (auto* resources = find<Engine::cForm>(L"Resources"))
    {
        const NameIdTable& names = GameConfig::instance().resourceNames();
        // Ids run from 0 up to the table's size, and a resource without a row of that name in
        // "Resources" is skipped.
        for (int id = 0; id < names.size(); ++id)
        {
            const std::wstring name = names.nameOf(id);
            auto* row = resources->find<Engine::cButtonPrototype>(name);
            if (!row)
                continue;
            // The name is captured by value because the handler outlives this loop pass.
            row->highlightOnSignal.connect([name](Engine::cView* view)
                                           { TooltipManager::instance().onResourceRowHover(view, name); });
            row->highlightOffSignal.connect([this](Engine::cView* view) { onResourceLeave(view); });
        }
    }
    followLevel();
    show();
}

void cStatusPanel::followLevel()
{
    Game* game = Game::instance();
    // Once connected it returns at once, so the repeated calls from update do not join the signal
    // again; without a game it waits for a later frame.
    if (!game || m_gainConnection.connected())
        return;
    m_gainConnection =
        game->connectResourcesGained([this](const cGameResources& gained) { flashResources(gained); });
}

cStatusPanel::~cStatusPanel()
{
    // Goal arrows raised from this panel's rows go with the panel.
    cGoalArrow::hideAll();
}

void cStatusPanel::loadXML(const Engine::tPropertiesPtr& node)
{
    Engine::cForm::loadXML(node);
    // Each load starts from opaque white, which readKey leaves in place when the key is absent;
    // the unsigned long is only the type readKey fills.
    m_goldColor = 0xFFFFFFFFu;
    m_silverColor = 0xFFFFFFFFu;
    unsigned long colour = m_goldColor;
    Engine::readKey(node, L"GoldColor", colour);
    m_goldColor = static_cast<uint32_t>(colour);
    colour = m_silverColor;
    Engine::readKey(node, L"SilverColor", colour);
    m_silverColor = static_cast<uint32_t>(colour);

    // A reload forgets earlier texts; the UTF-8 id is the key that updateGoals looks up with a
    // goal's category.
    m_categoryTexts.clear();
    Engine::tPropertiesPtr categories;
    if (node->getChild(L"GoalCategories", categories))
    {
        Engine::tPropertiesList entries;
        categories->getChildren(entries);
        for (const auto& entry : entries)
            m_categoryTexts[Engine::toUtf8(entry->getAttribute(L"id"))] = entry->getAttribute(L"text");
    }

    // The panel cannot work without an "Aim" node, and its absence is reported with this message.
    const Engine::tPropertiesPtr aim = Engine::cProperties::getChildRequired(node, L"Aim", L"Aim not found.");
    Engine::readKey(aim, L"FirstAimOffset", m_firstAimOffset);
    Engine::readKey(aim, L"AimStep", m_aimStep);
    Engine::tPropertiesList rows;
    aim->getChildren(rows);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Each child of "Aim" becomes one hidden goal row; updateGoals shows as many as the level
        // has categories.
        auto* row = new Engine::cForm(this);
        row->loadXML(rows[i]);
        row->hide();
        auto* button = row->find<Engine::cButtonPrototype>(L"AimButton");
        // A row without its button could never map back to a category on hover, so loading fails
        // here.
        if (!button)
            throw std::string("cStatusPanel: goal row " + std::to_string(i) +
                              " of \"Aim\" has no \"AimButton\".");
        button->highlightOnSignal.connect([this](Engine::cView* view) { onAimHover(view); });
        button->highlightOffSignal.connect([this](Engine::cView* view) { onAimLeave(view); });
        m_rows.push_back(row);
    }

    // These three effects are templates: playCopy and flashResources play copies of them, so
    // several can run at once.
    m_flashEffect = new Engine::cPyro(this);
    Engine::loadChildXML(m_flashEffect, node, L"PyroEffect", nullptr);
    m_flashEffect->hide();
    m_taskEffect = new Engine::cPyro(this, "Effects/CompleteTaskEffect.xml");
    m_subTaskEffect = new Engine::cPyro(this, "Effects/CompleteSubTaskEffect.xml");
}

void cStatusPanel::update()
{
    // Retried every frame because the panel may be built before the game exists.
    followLevel();
    if (isEffectivelyEnabled())
    {
        updateTime();
        updateMedal();
    }
    Engine::cForm::update();
}

void cStatusPanel::updateTime()
{
    const Game* game = Game::instance();
    auto* text = find<Engine::cTextLine>(L"TimeText");
    if (!game || !text)
        return;
    const float time = game->getLevelTime();
    // Any difference counts, an unordered one too.
    if (time == m_shownTime)
        return;
    m_shownTime = time;
    text->setText(Engine::timeToString(time));
    text->update();
    // The bar shows the time left: with a maximum of 120 and a time of 30 it stands at 90.
    if (auto* progress = find<Engine::cProgressFloat>(L"TimeProgress"))
        progress->setCurrentValue(progress->getMaxValue() - time);
}

// Returns 0 for gold, 1 for silver and 2 for neither. It compares the seconds the clock shows
// rather than the raw time, so the medal changes exactly when the shown time passes a limit; with
// gold 60 and silver 90, a shown 60 gives 0, 61 gives 1 and 91 gives 2.
int32_t cStatusPanel::medalFor(float time, float goldTime, float silverTime)
{
    const auto shown = static_cast<float>(Engine::shownSeconds(time));
    if (shown <= goldTime)
        return 0;
    return shown <= silverTime ? 1 : 2;
}

void cStatusPanel::updateMedal()
{
    const Game* game = Game::instance();
    if (!game)
        return;
    const int32_t state = medalFor(game->getLevelTime(), game->getGoldTime(), game->getSilverTime());
    // Marks are redrawn only when the state changes, not every frame.
    if (state == m_medalState)
        return;
    m_medalState = state;
    showMedal(state);
}

void cStatusPanel::showMedal(int32_t state)
{
    const Game* game = Game::instance();
    auto* text = find<Engine::cTextLine>(L"TimeText");
    if (!game || !text)
        return;
    const float gold = game->getGoldTime();
    const float silver = game->getSilverTime();
    auto* progress = find<Engine::cProgressFloat>(L"TimeProgress");
    auto* goldPicture = find<Engine::cView>(L"PerfectGoldPicture");
    auto* goldText = find<Engine::cTextLine>(L"PerfectGoldTimeText");
    auto* silverPicture = find<Engine::cView>(L"PerfectSilverPicture");
    auto* silverText = find<Engine::cTextLine>(L"PerfectSilverTimeText");
    // The silver time's tag stands apart from its mark; the gold time's is part of its mark.
    auto* silverPlate = findControl(L"PerfectSilverTimeTextPlate");
    const auto showSilver = [&]
    {
        showView(silverPicture, true);
        showView(silverText, true);
        showView(silverPlate, true);
        if (silverText)
        {
            silverText->setText(Engine::timeToString(silver));
            silverText->setColorARGB(m_silverColor);
            silverText->update();
        }
    };
    // Gold is still reachable, so both marks are shown and the bar is scaled to the silver time.
    if (state == 0)
    {
        if (progress)
        {
            progress->setMaxValue(silver);
            progress->setCurrentValue(silver);
            const float width = progress->getSize().x;
            const Engine::cVector2 at = progress->getPosition();
            // A silver time of 0 has no scale: the gold mark stands at the bar's end.
            const float share = silver > 0.0f ? gold / silver : 1.0f;
            // Taking the bar's position as its centre, the mark stands at share of the width from
            // its left end. For example, x 100, width 200, gold 60 and silver 90 give 100 + 100 −
            // 66.7 = 133.3, two thirds along.
            const Engine::cVector2 mark(at.x + width * 0.5f - (1.0f - share) * width, at.y);
            if (goldPicture)
                goldPicture->setPosition(mark);
            if (goldText)
                goldText->setPosition(mark);
        }
        showView(goldPicture, true);
        showView(goldText, true);
        if (goldText)
        {
            goldText->setText(Engine::timeToString(gold));
            goldText->setColorARGB(m_goldColor);
            goldText->update();
        }
        showSilver();
    }
    else if (state == 1)
    {
        showView(goldPicture, false);
        showView(goldText, false);
        showSilver();
        if (progress)
        {
            progress->setMaxValue(silver);
            // m_shownTime was set by updateTime, which update calls just before updateMedal, so
            // the bar counts down to the silver limit from the current time.
            progress->setCurrentValue(silver - m_shownTime);
            progress->show();
        }
    }
    else
    {
        // Past silver, no mark is left to show.
        for (Engine::cControl* view : std::initializer_list<Engine::cControl*>{
                 goldPicture, goldText, silverPicture, silverText, silverPlate})
            showView(view, false);
    }
}

// The count text is the child of "Resources" named after the resource with "Count" appended.
Engine::cTextLine* cStatusPanel::resourceCount(const std::wstring& name) const
{
    const auto* resources = find<Engine::cForm>(L"Resources");
    return resources ? resources->find<Engine::cTextLine>(name + L"Count") : nullptr;
}

void cStatusPanel::updateResources()
{
    Game* game = Game::instance();
    if (!game)
        return;
    const NameIdTable& names = GameConfig::instance().resourceNames();
    // Only the kinds the game holds items for are written; the other counts keep their last text.
    for (const auto& [id, count] : game->getResources().getItems())
        if (Engine::cTextLine* text = resourceCount(names.nameOf(id)))
            text->setText(std::to_wstring(count));
}

std::wstring cStatusPanel::getResourceText(const std::wstring& name) const
{
    const Engine::cTextLine* text = resourceCount(name);
    return text ? text->getText() : std::wstring();
}

std::wstring cStatusPanel::getTimeText() const
{
    const auto* text = find<Engine::cTextLine>(L"TimeText");
    return text ? text->getText() : std::wstring();
}

void cStatusPanel::updateGoals()
{
    const Game* game = Game::instance();
    if (!game)
        return;
    // An ordered map, so the rows follow the sorted order of the category names.
    std::map<std::string, GoalRow> categories;
    for (const LevelGoal& goal : game->getLevelGoals())
    {
        if (goal.goalCategory.empty())
            return;
        GoalRow& row = categories[goal.goalCategory];
        row.category = goal.goalCategory;
        ++row.total;
        if (goal.done)
            ++row.done;
    }
    // The row-to-category table is rebuilt on every call, in the same order as the rows.
    m_rowCategories.clear();
    m_goalRows.clear();
    size_t index = 0;
    for (const auto& [category, counts] : categories)
    {
        if (index == m_rows.size())
        {
            // More categories than the layout has rows: the rest are not shown.
            if (!m_tooManyCategoriesLogged)
                Game::reportError("cStatusPanel: the level has " + std::to_string(categories.size()) +
                                  " goal categories, the panel only " + std::to_string(m_rows.size()) +
                                  " rows.");
            m_tooManyCategoriesLogged = true;
            break;
        }
        Engine::cForm* row = m_rows[index];
        if (auto* button = row->find<Engine::cView>(L"AimButton"))
            button->setAlphaField(static_cast<uint32_t>(index));
        m_rowCategories.push_back(category);
        m_goalRows.push_back(counts);
        row->show();
        // Rows are stacked from the first offset one step apart: row 2 stands at offset + 2 ×
        // step.
        row->setPosition(m_firstAimOffset + m_aimStep * static_cast<float>(index));
        ++index;

        if (auto* desc = row->find<Engine::cTextLine>(L"Desc"))
        {
            const auto found = m_categoryTexts.find(category);
            desc->setLocalized(false);
            desc->setText(found == m_categoryTexts.end() ? std::wstring() : found->second);
        }
        const bool complete = counts.done == counts.total;
        auto* ready = row->find<Engine::cView>(L"Ready");
        auto* text = row->find<Engine::cTextLine>(L"Text");
        showView(ready, complete);
        showView(text, !complete);
        if (!text)
            continue;
        const std::wstring left = std::to_wstring(counts.total - counts.done);
        // An empty previous text means this is the first fill, so no effect plays then; after
        // that, only a changed count plays one.
        const bool changed = !text->getText().empty() && text->getText() != left;
        text->setText(left);
        text->hide();
        if (!changed)
            continue;
        const Engine::cVector2 at = ready ? ready->getPosition() : text->getPosition();
        // The effect is placed one depth step over the text so that it is drawn on top.
        if (complete)
            playTaskEffect(text->getDeep() + 1.0f, at);
        else
            playSubTaskEffect(text->getDeep() + 1.0f, at);
    }
}

void cStatusPanel::flashResources(const cGameResources& resources)
{
    const NameIdTable& names = GameConfig::instance().resourceNames();
    for (const auto& entry : resources.getItems())
    {
        const Engine::cTextLine* text = resourceCount(names.nameOf(entry.first));
        if (!text)
            continue;
        // Each gained kind that has a count text gets its own copy of the template, emitted at
        // that text and owned by the panel.
        auto* flash = new Engine::cPyro(*m_flashEffect);
        flash->setParent(this);
        flash->setEmitterPosition(text->getPosition());
        flash->play(true, 0.0f);
        flash->show();
    }
}

void cStatusPanel::onAimHover(Engine::cView* button)
{
    // Arrows are not raised while the tutorial points at a unit.
    if (LevelTutor::instance().getPointedUnit())
        return;
    const Game* game = Game::instance();
    // A null button yields an index past the end, so the range check below rejects it.
    const size_t row = button ? button->getAlphaField() : m_rowCategories.size();
    if (!game || row >= m_rowCategories.size())
        return;
    const std::string& category = m_rowCategories[row];
    for (const LevelGoal& goal : game->getLevelGoals())
    {
        if (goal.goalCategory != category || goal.done)
            continue;
        // A unit not on the field yet (rubble a later quake throws, a crate still in the air)
        // has nothing to point at: the arrow would stand over bare ground.
        const cUnit::Ptr unit = goal.target.lock();
        if (!unit || !unit->isOnField())
            continue;
        // Each undone goal of the category whose unit is on the field gets one arrow. They are all
        // removed together by onAimLeave or by the destructor.
        auto* arrow = new cGoalArrow(game->getUnitFieldPos(unit), this, &goal);
        arrow->update();
    }
}

void cStatusPanel::onResourceLeave(Engine::cView* row)
{
    TooltipManager::instance().onResourceRowLeave(row);
}

void cStatusPanel::onAimLeave(Engine::cView*)
{
    cGoalArrow::hideAll();
}

// The template is copied rather than played, so successive completions do not cut each other
// short.
void cStatusPanel::playCopy(Engine::cPyro* effect, float deep, const Engine::cVector2& position)
{
    auto* copy = new Engine::cPyro(*effect);
    copy->setParent(this);
    copy->setDeep(deep);
    copy->setPosition(position);
    copy->show();
    copy->play(false, 0.0f);
}

void cStatusPanel::playTaskEffect(float deep, const Engine::cVector2& position)
{
    playCopy(m_taskEffect, deep, position);
}

void cStatusPanel::playSubTaskEffect(float deep, const Engine::cVector2& position)
{
    playCopy(m_subTaskEffect, deep, position);
}
