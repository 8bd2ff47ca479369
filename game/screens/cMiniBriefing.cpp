/*
 * Creates short tutorial messages on the play view, keeps at most one on screen through the static
 * s_shown, and counts each one down until it hides and queues itself for deletion. showText loads
 * the layout, dismisses any earlier message, sets the countdown from the text length, then moves
 * the new message clear of the given boxes. update drains the countdown by frame time, except
 * while the engine is telling a message.
 */
#include "game/screens/cMiniBriefing.h"

#include "engine/core/cTimer.h"
#include "engine/ui/LayoutKeys.h"
#include "engine/ui/cMultiLineText.h"
#include "engine/ui/cView.h"
#include "game/hud/cTooltipView.h"
#include "game/screens/CGameEngine.h"
#include "game/screens/CPlayState.h"

#include <algorithm>

namespace
{

// The room left between a message and what it moved away from.
constexpr float kClearance = 8.0f;

} // namespace

// Cleared by dismiss and by the destructor, so it does not keep pointing at a message that is
// gone.
cMiniBriefing* cMiniBriefing::s_shown = nullptr;

cMiniBriefing::cMiniBriefing(Engine::cControl* parent)
    : Engine::cPicture(parent), m_text(new Engine::cMultiLineText(this))
{
}

cMiniBriefing::~cMiniBriefing()
{
    if (s_shown == this)
        s_shown = nullptr;
}

cMiniBriefing* cMiniBriefing::showText(const std::wstring& text, const TipPlacement::Box& avoid,
                                       const std::vector<TipPlacement::Box>& leaveInSight)
{
    auto* message = new cMiniBriefing(getPlayView());
    try
    {
        Engine::loadLayout(*message, "UI/MiniBreafing.xml");
    }
    catch (...)
    {
        // A layout that fails to load deletes only the new message and rethrows, so the message
        // already shown stays up.
        delete message;
        throw;
    }
    // The earlier message goes only after the new one has loaded.
    if (s_shown)
        s_shown->dismiss();
    message->showMessage(text);
    message->keepClearOf(avoid, leaveInSight);
    s_shown = message;
    return message;
}

void cMiniBriefing::loadXML(const Engine::tPropertiesPtr& node)
{
    Engine::cPicture::loadXML(node);
    Engine::readKey(node, L"ShowTime", m_showTime);
    Engine::readKey(node, L"LetterTime", m_letterTime);
    if (!Engine::loadChildPart(*m_text, node, L"Text"))
        throw std::string("cMiniBriefing: the layout has no \"Text\".");
    m_fit.load(*this, node, *m_text);
}

// For example, with ShowTime 3 and LetterTime 0.05, a 100-letter text stays up for 5 seconds.
void cMiniBriefing::showMessage(const std::wstring& text)
{
    // A long text stays up long enough to be read.
    m_countdown = std::max(m_showTime, m_letterTime * static_cast<float>(text.size()));
    show();
    enable();
    m_text->setText(text, true);
    m_fit.fit();
}

void cMiniBriefing::keepClearOf(const TipPlacement::Box& avoid,
                                const std::vector<TipPlacement::Box>& leaveInSight)
{
    const Engine::cVector2 place = getPosition();
    const Engine::cVector2 clear =
        TipPlacement::clearOf(avoid, leaveInSight, place, getSize(), cTooltipView::screenSize(), kClearance);
    // The message's views move with it.
    if (clear.x != place.x || clear.y != place.y)
        setPosition(clear);
}

void cMiniBriefing::dismiss()
{
    if (s_shown == this)
        s_shown = nullptr;
    hide();
    disable();
    Engine::cControl::deleteLater(this);
}

void cMiniBriefing::update()
{
    Engine::cPicture::update();
    // Its time stands while a message over every screen is read.
    if (!isShown() || CGameEngine::instance().isTelling())
        return;
    const Engine::cTimer* timer = Engine::cTimer::instance();
    // Without a timer the countdown stands still.
    m_countdown -= timer ? timer->getFrameTime() : 0.0f;
    // A countdown of exactly zero still shows for this frame; the message goes on the first frame
    // it falls below zero.
    if (m_countdown >= 0.0f)
        return;
    m_countdown = 0.0f;
    dismiss();
}
