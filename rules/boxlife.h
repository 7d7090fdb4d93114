// SPDX-License-Identifier: MIT
// The life of the boxes, whole: which box shows when (the table in
// boxpolicy.h), and what happens to it between being asked for and being
// closed. Both windows follow it. A window translates what its toolkit tells
// into the events below, carries out the actions each of them returns, and
// decides nothing of its own. Time comes in as milliseconds on the window's
// own steady clock; nothing here waits.
//
// One meaning of "open": the box on the screen that takes the person's
// input, not minimised (open()). A minimised box leaves the window free at
// once, and closes if it is still minimised kMinimisedSettle later: a window
// manager may iconify a window for a moment while it maps it (mutter 48
// does, for about 9 ms), and a box closed then would stay on the screen.
// A box that another program destroys is closed, as though the person had
// closed it.
//
// A box never takes keys that the person is typing:
// - While another program is in front, a box asked for waits, unseen, and
//   the person's attention is asked for instead. Once lanwake is in front
//   again, the quiet time starts, and the waiting box shows when it ends:
//   the click or key that brought the person back, and a press on Stop just
//   after it, are theirs.
// - While the person is giving lanwake's window input (keys, clicks), a
//   box asked for waits too, and shows once they have paused for the quiet
//   time. The press on Start is not counted: repeat mode starts afresh, and
//   its first notice shows a period later. Nor does a box that answers the
//   press itself wait (answer()): a failed Send shows its error at once.
// Which box waits is boxStepBehind's table: at most one, an error in a
// notice's place, the latest error in an earlier one's. A notice asked for
// in the quiet time after a box closed is dropped, as in front, rather
// than kept waiting: the next tick brings another. A box that is open
// when lanwake leaves the front stays open.
#pragma once

#include "rules/boxpolicy.h"

#include <optional>
#include <string>

namespace rules {

// How long a box must stay minimised to count as closed, in milliseconds. A
// person who minimises a box never sees the difference.
inline constexpr int kMinimisedSettle = 250;

// What a window's boxes can do.
struct BoxAbilities {
    // An open box can show another text in place. Where it cannot (a
    // Windows message box), a box that gives way is closed first, and the
    // one asked for opens once the window tells that the other has gone.
    bool textInPlace = true;
};

// What the window does, in this order: hides a box, shows one, asks for the
// person's attention or stops asking, and arms its one timer.
struct BoxActions {
    std::optional<Box> hide; // this box leaves the screen (not a person's closing)
    std::optional<Box> show; // this box shows `text`, not minimised; open already: the text in place
    std::u16string text;
    std::optional<bool> attention; // true: ask for the person's attention; false: stop asking
    // When to call wake(), in milliseconds from now, in place of any earlier
    // arming; nothing: the timer is not needed, stop it. Every event's
    // answer says it, for the state that the event leaves.
    std::optional<long long> wakeIn;

    bool operator==(const BoxActions &) const = default;
};

class BoxLife {
public:
    explicit BoxLife(BoxAbilities abilities = {}) : m_abilities(abilities) {}

    // A send asks for the notice, or a failure for the error box.
    BoxActions ask(Box box, std::u16string text, long long now);
    // The same for a box that answers the person's own key or click (a
    // failed Send, a refused period): it is what they wait for, so it
    // shows at once, in place of a box that waits for them to pause. Only
    // another program in front makes it wait.
    BoxActions answer(Box box, std::u16string text, long long now);
    // The box is gone from the screen: the person closed it (OK, Escape, the
    // close button), another program destroyed it, or it closed as a hide
    // action asked.
    BoxActions closed(Box box, long long now);
    BoxActions minimised(Box box, long long now);
    BoxActions restored(Box box, long long now);
    // Another program is in front now, or lanwake is again. Told twice,
    // the second time changes nothing.
    BoxActions leftFront(long long now);
    BoxActions cameBack(long long now);
    // The person gave lanwake's window a key or a click (not a box: the
    // window tells only of input that reached it).
    BoxActions input(long long now);
    // The timer that an action armed has run out.
    BoxActions wake(long long now);
    // Start was pressed: repeat mode starts afresh, its first notice shows
    // (the press itself is no input that a box waits for).
    BoxActions endQuietTime(long long now);
    // The window is closing: the open box goes, nothing waits, and no box
    // opens again.
    BoxActions closeAll();

    // The box that takes the person's input, if any.
    std::optional<Box> open() const;
    // The box that waits to show, if any.
    std::optional<Box> waiting() const;
    bool inFront() const { return m_inFront; }

private:
    struct Shown {
        Box box;
        std::u16string text;
        std::optional<long long> minimisedAt;
    };
    struct Pending {
        Box box;
        std::u16string text;
    };

    bool typing(long long now) const;
    std::optional<long long> sinceQuiet(long long now) const;
    // When the waiting box may show, lanwake being in front.
    long long waitingDue() const;
    BoxActions askInFront(Box box, std::u16string text, long long now);
    BoxActions askBehind(Box box, std::u16string text);
    // The open box (or a minimised one) gives way to `pending`.
    BoxActions giveWay(Pending pending, BoxActions actions);
    BoxActions showNow(Pending pending, BoxActions actions);
    // The timer's arming for the state as it is now.
    BoxActions armed(BoxActions actions, long long now) const;

    BoxAbilities m_abilities;
    std::optional<Shown> m_open; // on the screen, perhaps minimised for a moment
    std::optional<Pending> m_waiting; // waits, unseen, for lanwake to be in front and the person to pause
    std::optional<Pending> m_next; // opens once the box that gave way has gone (no text in place)
    bool m_inFront = true;
    bool m_ended = false;
    std::optional<long long> m_quietFrom; // a box closed, or lanwake came back; nothing: no quiet time
    std::optional<long long> m_lastInput; // the person's last key or click in the window
};

} // namespace rules
