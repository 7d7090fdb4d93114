// SPDX-License-Identifier: MIT
#include "rules/boxlife.h"

#include <algorithm>
#include <utility>

namespace rules {

std::optional<Box> BoxLife::open() const
{
    if (m_open && !m_open->minimisedAt)
        return m_open->box;
    return std::nullopt;
}

std::optional<Box> BoxLife::waiting() const
{
    if (m_waiting)
        return m_waiting->box;
    return std::nullopt;
}

bool BoxLife::typing(long long now) const { return m_lastInput && now - *m_lastInput < kQuietTime; }

std::optional<long long> BoxLife::sinceQuiet(long long now) const
{
    if (m_quietFrom)
        return now - *m_quietFrom;
    return std::nullopt;
}

long long BoxLife::waitingDue() const
{
    long long due = 0;
    if (m_quietFrom)
        due = std::max(due, *m_quietFrom + kQuietTime);
    if (m_lastInput)
        due = std::max(due, *m_lastInput + kQuietTime);
    return due;
}

BoxActions BoxLife::ask(Box box, std::u16string text, long long now)
{
    if (m_ended)
        return {};
    // A notice in the quiet time is dropped, as in front, whether lanwake
    // is behind or the person types: the next tick brings another.
    const std::optional<long long> quiet = sinceQuiet(now);
    if (box == Box::Notice && !m_waiting && !open() && quiet && *quiet < kQuietTime)
        return armed({}, now);
    if (!m_inFront || m_waiting || typing(now))
        return armed(askBehind(box, std::move(text)), now);
    return askInFront(box, std::move(text), now);
}

BoxActions BoxLife::answer(Box box, std::u16string text, long long now)
{
    if (m_ended)
        return {};
    if (!m_inFront)
        return armed(askBehind(box, std::move(text)), now);
    if (m_waiting) {
        // The box that waited for the person to pause shows now, or gives
        // way to this one, by the table: an error that waited stays unless
        // this is a later one.
        Pending waiting = std::move(*m_waiting);
        m_waiting.reset();
        if (boxStep(box, waiting.box, waiting.text == text, std::nullopt) == BoxStep::Keep)
            return askInFront(waiting.box, std::move(waiting.text), now);
    }
    return askInFront(box, std::move(text), now);
}

BoxActions BoxLife::askInFront(Box box, std::u16string text, long long now)
{
    if (m_next) {
        // A box is giving way, and the one to open after it is still to come:
        // the table decides between the two.
        if (boxStep(box, m_next->box, m_next->text == text, std::nullopt) == BoxStep::Replace)
            m_next = Pending{box, std::move(text)};
        return armed({}, now);
    }
    const std::optional<Box> shown = open();
    switch (boxStep(box, shown, shown && m_open->text == text, sinceQuiet(now))) {
    case BoxStep::Keep:
        return armed({}, now);
    case BoxStep::Replace:
        if (m_abilities.textInPlace && m_open->box == box)
            return armed(showNow(Pending{box, std::move(text)}, {}), now);
        break;
    case BoxStep::Open:
        // A box minimised a moment ago is shown again, if it is the one asked
        // for; the other gives way.
        if (m_open && m_open->box == box)
            return armed(showNow(Pending{box, std::move(text)}, {}), now);
        break;
    }
    return armed(giveWay(Pending{box, std::move(text)}, {}), now);
}

BoxActions BoxLife::askBehind(Box box, std::u16string text)
{
    if (m_next) {
        // The box to open next would be a new window: it waits instead.
        m_waiting = std::move(m_next);
        m_next.reset();
    }
    std::optional<Box> current;
    bool currentOpen = false;
    bool showsText = false;
    if (m_waiting) {
        current = m_waiting->box;
        showsText = m_waiting->text == text;
    } else if (open()) {
        current = m_open->box;
        currentOpen = true;
        showsText = m_open->text == text;
    }
    BoxActions actions;
    switch (boxStepBehind(box, current, currentOpen, showsText)) {
    case BehindStep::Keep:
        return actions;
    case BehindStep::Replace:
        // The open error box shows the latest error: no new window. Where
        // its text cannot change, the error waits in its place.
        if (m_abilities.textInPlace)
            return showNow(Pending{box, std::move(text)}, actions);
        break;
    case BehindStep::Wait:
        break;
    }
    if (m_open) {
        actions.hide = m_open->box;
        m_open.reset();
    }
    m_waiting = Pending{box, std::move(text)};
    if (!m_inFront)
        actions.attention = true;
    return actions;
}

BoxActions BoxLife::giveWay(Pending pending, BoxActions actions)
{
    if (!m_open)
        return showNow(std::move(pending), actions);
    actions.hide = m_open->box;
    m_open.reset();
    if (m_abilities.textInPlace)
        return showNow(std::move(pending), actions);
    m_next = std::move(pending);
    return actions;
}

BoxActions BoxLife::showNow(Pending pending, BoxActions actions)
{
    actions.show = pending.box;
    actions.text = pending.text;
    m_open = Shown{pending.box, std::move(pending.text), std::nullopt};
    return actions;
}

BoxActions BoxLife::closed(Box box, long long now)
{
    if (m_open && m_open->box == box) {
        m_open.reset();
        m_quietFrom = now;
        return armed({}, now);
    }
    if (m_next && !m_open) {
        // The box that gave way has gone: the one asked for opens.
        Pending next = std::move(*m_next);
        m_next.reset();
        return armed(showNow(std::move(next), {}), now);
    }
    return armed({}, now);
}

BoxActions BoxLife::minimised(Box box, long long now)
{
    if (m_open && m_open->box == box && !m_open->minimisedAt)
        m_open->minimisedAt = now;
    return armed({}, now);
}

BoxActions BoxLife::restored(Box box, long long now)
{
    if (m_open && m_open->box == box)
        m_open->minimisedAt.reset();
    return armed({}, now);
}

BoxActions BoxLife::leftFront(long long now)
{
    if (m_ended)
        return {};
    if (!m_inFront)
        return armed({}, now);
    m_inFront = false;
    if (m_next) {
        // The box to open next would be a new window: it waits instead.
        m_waiting = std::move(m_next);
        m_next.reset();
    }
    BoxActions actions;
    if (m_waiting)
        actions.attention = true;
    return armed(actions, now);
}

BoxActions BoxLife::cameBack(long long now)
{
    if (m_ended)
        return {};
    if (m_inFront)
        return armed({}, now);
    m_inFront = true;
    // The click or key that brought the person back, and the press on Stop
    // after it, are not a new notice's, nor the waiting box's.
    m_quietFrom = now;
    BoxActions actions;
    actions.attention = false;
    return armed(actions, now);
}

BoxActions BoxLife::input(long long now)
{
    if (m_ended)
        return {};
    if (open())
        return armed({}, now);
    m_lastInput = now;
    return armed({}, now);
}

BoxActions BoxLife::endQuietTime(long long now)
{
    m_quietFrom.reset();
    m_lastInput.reset();
    return wake(now);
}

BoxActions BoxLife::wake(long long now)
{
    BoxActions actions;
    if (m_ended)
        return actions;
    if (m_open && m_open->minimisedAt && now - *m_open->minimisedAt >= kMinimisedSettle) {
        // Still minimised: closed, as though the person had closed it.
        actions.hide = m_open->box;
        m_open.reset();
        m_quietFrom = now;
    }
    if (m_waiting && m_inFront && !m_open && !m_next && waitingDue() <= now) {
        Pending waiting = std::move(*m_waiting);
        m_waiting.reset();
        actions = showNow(std::move(waiting), actions);
    }
    return armed(actions, now);
}

BoxActions BoxLife::closeAll()
{
    BoxActions actions;
    if (m_open)
        actions.hide = m_open->box;
    if (!m_inFront && m_waiting)
        actions.attention = false;
    m_open.reset();
    m_waiting.reset();
    m_next.reset();
    m_ended = true;
    return actions;
}

BoxActions BoxLife::armed(BoxActions actions, long long now) const
{
    std::optional<long long> at;
    const auto earliest = [&](long long t) { at = at ? std::min(*at, t) : t; };
    if (m_open && m_open->minimisedAt)
        earliest(*m_open->minimisedAt + kMinimisedSettle);
    if (m_waiting && m_inFront)
        earliest(waitingDue());
    if (at)
        actions.wakeIn = std::max(0LL, *at - now);
    return actions;
}

} // namespace rules
