#pragma once

// Header only: what the field tests of the shipped levels share. The units a click reaches, the
// quads the renderer gets for the views and the pictures' pixels they show, read from the data
// folder as the renderer's texture is.

#include "engine/core/cFileSystem.h"
#include "engine/devices/cQuad.h"
#include "engine/devices/cResourceManager.h"
#include "engine/devices/cTexture.h"
#include "engine/ui/cView.h"
#include "game/world/GameConfig.h"
#include "game/world/UnitCategories.h"
#include "game/world/UnitTypeInfo.h"
#include "game/world/UnitView.h"
#include "game/world/cUnit.h"
#include "platform/image/ImageDecoder.h"
#include "tests/game/world/game_test_tools.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace FieldTest
{

// A quad as the renderer draws it, with the picture it shows (none for a plain colour).
struct Drawn
{
    // Null for the panel's quads.
    const UnitView* view = nullptr;
    Engine::cQuad sprite;
    const Platform::Image* picture = nullptr;
    // Its place in the drawing order: a quad drawn later lies over it.
    size_t order = 0;

    // The quad's alpha (0 to 255) at a screen point, 0 where it does not cover it: the point is
    // taken to the sprite's own axes (corner 0 to corner 1, corner 0 to corner 2) and on to its
    // texel; a quad without a picture by its colour.
    uint32_t alphaAt(float x, float y) const
    {
        uint32_t column = 0, row = 0;
        if (!texelAt(x, y, column, row))
            return 0;
        if (!picture)
            return sprite.corners[0].color >> 24;
        return picture->row(row)[column * 4 + 3];
    }
    // Whether the quad is solid (alpha above half) at a screen point.
    bool solidAt(float x, float y) const { return alphaAt(x, y) > 128; }
    // Whether the quad covers a screen point, and the texel of its picture there (0, 0 without
    // a picture).
    bool texelAt(float x, float y, uint32_t& column, uint32_t& row) const
    {
        const Engine::cQuadCorner* c = sprite.corners;
        const float ax = c[1].x - c[0].x, ay = c[1].y - c[0].y;
        const float bx = c[2].x - c[0].x, by = c[2].y - c[0].y;
        const float det = ax * by - ay * bx;
        const float s = det == 0.0f ? -1.0f : ((x - c[0].x) * by - (y - c[0].y) * bx) / det;
        const float t = det == 0.0f ? -1.0f : (ax * (y - c[0].y) - ay * (x - c[0].x)) / det;
        if (s < 0.0f || s >= 1.0f || t < 0.0f || t >= 1.0f)
            return false;
        column = row = 0;
        if (!picture)
            return true;
        if (picture->width == 0)
            return false;
        const float u = std::clamp(sprite.uvFrom.x + s * (sprite.uvTo.x - sprite.uvFrom.x), 0.0f, 0.9999f);
        const float v = std::clamp(sprite.uvFrom.y + t * (sprite.uvTo.y - sprite.uvFrom.y), 0.0f, 0.9999f);
        column = static_cast<uint32_t>(u * static_cast<float>(picture->width));
        row = static_cast<uint32_t>(v * static_cast<float>(picture->height));
        return true;
    }
};

// How many levels the game ships, as its configuration says.
inline int shippedLevelCount()
{
    GameTest::GameFixture fixture;
    return GameConfig::instance().getConstants().LevelsCount;
}

// The pictures of the data folder the views show, each decoded once.
class Pictures
{
public:
    // The picture a view's quads take their texels from; an empty image when the file cannot be
    // read, null for a view without a picture.
    const Platform::Image* of(const Engine::cView& view)
    {
        // A region of an atlas (the scenery's pictures) is drawn from the atlas' sheet, and its
        // quads' texels lie on that sheet.
        Engine::cResourceManager* resources = Engine::cResourceManager::instance();
        const std::string path = view.getAtlasIndex() >= 0 && view.getTexture() && resources
                                     ? resources->getPath(view.getTexture())
                                     : view.getTextureName();
        if (path.empty())
            return nullptr;
        if (!m_pictures.count(path))
        {
            std::vector<char> bytes;
            Engine::cFileSystem* files = Engine::cFileSystem::instance();
            if (files && files->isKnown(path))
                files->readFile(path, bytes);
            m_pictures[path] =
                bytes.empty()
                    ? Platform::Image()
                    : Platform::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        return &m_pictures[path];
    }

private:
    std::map<std::string, Platform::Image> m_pictures;
};

inline bool ofCategory(const cUnit& unit, const wchar_t* category)
{
    GameConfig& config = GameConfig::instance();
    const auto type = config.getTypeInfo(unit.getTypeId());
    return type && type->categoryId == config.getCategoryId(category);
}

// The small units a player takes by a click on them.
inline bool isSmall(const cUnit& unit)
{
    return ofCategory(unit, UnitCategory::resource) || ofCategory(unit, UnitCategory::animal) ||
           ofCategory(unit, UnitCategory::bonus);
}

// The highest level the unit may reach: its type's last, or its "MaxLevel" where that is lower.
inline int topLevel(const cUnit& unit)
{
    const auto type = unit.getTypeInfo();
    const int last = type ? type->levelCount() - 1 : 0;
    return unit.getMaxLevel() == -1 ? last : std::min(unit.getMaxLevel(), last);
}

// Whether a click on the unit sets the heroes working, as the controller serves clicks: the small
// units, mills, plants, the town hall (which its arrow raises), barriers, any building on fire or
// damaged, and the roads, bridges, broken roads, fires across them and quest buildings that are
// still to be built or mended. Nobody clicks the flood (the pumping station drains it), a
// hospital that stands whole, nor the people and creatures that walk or fly about.
inline bool takesClicks(const cUnit& unit)
{
    if (unit.typeName == L"BarrierFlood")
        return false;
    if (unit.isInFireOrDamaged() || isSmall(unit))
        return true;
    for (const wchar_t* category :
         {UnitCategory::mill, UnitCategory::plant, UnitCategory::base, UnitCategory::barrier})
        if (ofCategory(unit, category))
            return true;
    for (const wchar_t* category : {UnitCategory::quest, UnitCategory::barrierroad, UnitCategory::road})
        if (ofCategory(unit, category))
            return unit.getLevel() < topLevel(unit);
    return false;
}

// The screen bounds of a quad's corners.
struct Bounds
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;

    explicit Bounds(const Engine::cQuad& quad)
    {
        for (const Engine::cQuadCorner& corner : quad.corners)
        {
            x0 = std::min(x0, corner.x), x1 = std::max(x1, corner.x);
            y0 = std::min(y0, corner.y), y1 = std::max(y1, corner.y);
        }
    }
    bool meets(const Bounds& other) const
    {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
};

} // namespace FieldTest
