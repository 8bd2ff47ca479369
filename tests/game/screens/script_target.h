#pragma once

// Header only: what a line of a level's play script clicks in the running level.

#include "engine/core/StringUtils.h"
#include "engine/ui/cButtonPrototype.h"
#include "game/hud/cUnitView.h"
#include "game/world/Game.h"
#include "game/world/GameConfig.h"
#include "tests/support/LevelScript.h"

// The view of the line's unit (numbered among the units of its type still on the field), or its
// upgrade button for an upgrade line; null while there is no such unit or it has no view. The
// caller presses it once it is shown.
inline Engine::cButtonPrototype* scriptTarget(Game& game, const ::Test::ScriptLine& line)
{
    const auto range =
        game.getUnits().equal_range(GameConfig::instance().getTypeId(Engine::fromUtf8(line.type)));
    int seen = 0;
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second->isRemoved() || ++seen != line.index)
            continue;
        cUnitView* view = it->second->getView();
        if (view && line.verb == ::Test::ScriptLine::Upgrade)
            return view->getUpgradeButton();
        return view;
    }
    return nullptr;
}
