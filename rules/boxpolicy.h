// SPDX-License-Identifier: MIT
// Which box a window shows when a send asks for one: the notice after a
// packet went out, the error box after a send failed. Both windows follow
// it; each keeps only the mechanics of its toolkit's boxes. The clock is
// theirs too: the time since a box closed is passed in.
//
// At most one box is open. Asked for while one is open, or soon after one
// closed:
//
//   open      asked for  the window
//   nothing   notice     opens the notice, unless a box closed less than
//                        kQuietTime ago (BoxStep::Open or BoxStep::Keep)
//   nothing   error      opens the error box, however soon (BoxStep::Open)
//   notice    notice     leaves the notice as it is (BoxStep::Keep)
//   notice    error      closes the notice and shows the error box in its
//                        place (BoxStep::Replace)
//   error     notice     leaves the error box as it is (BoxStep::Keep)
//   error     error      shows the latest error in the error box
//                        (BoxStep::Replace); the same error again leaves it
//                        as it is (BoxStep::Keep)
//
// An error is never covered or dropped for a notice: it is what the user
// must read. A notice is dropped instead of queued: the next tick brings
// another.
//
// While lanwake is not in front, or the person is typing in it, a box
// waits instead (boxlife.h); the same table decides which box waits
// (boxStepBehind): at most one, an error in the notice's place, the latest
// error in an earlier one's. An error asked for while the notice is open
// closes the notice and waits in its place; one asked for while the error
// box is open shows in it, which takes no new window.
#pragma once

#include <optional>

namespace rules {

// How long after the user closes a box a tick sends without opening the
// notice, in milliseconds: time to reach Stop, which a new notice would take
// the click of. A person's reach, about 1.5 s, with room to spare for a
// loaded machine; at the shortest period a notice still comes every two or
// three ticks.
inline constexpr int kQuietTime = 2000;

enum class Box { Notice, Error };

enum class BoxStep {
    Keep,    // the box on the screen, or none, stays as it is
    Open,    // nothing is open: the box asked for opens
    Replace, // the open box gives way to the one asked for, with its text
};

// The step for a box asked for. `open`: the box on the screen, if any (a
// minimised box is not open); `openShowsText`: it already shows the text
// asked for. `sinceClosed`: milliseconds since the user last closed a box,
// or nothing if none has closed since the quiet time last ended (the window
// was made, or Start was pressed).
BoxStep boxStep(Box asked, std::optional<Box> open, bool openShowsText, std::optional<long long> sinceClosed);

enum class BehindStep {
    Keep,    // the box open or waiting stays as it is
    Wait,    // the box asked for waits, in place of the one waiting; an
             // open box closes
    Replace, // the open box is the one asked for: it shows the new text
};

// The step for a box asked for while lanwake is not in front, or while a box
// waits. `current`: the box open or waiting, if any (never both);
// `currentOpen`: it is open; `currentShowsText`: it holds the text asked
// for.
BehindStep boxStepBehind(Box asked, std::optional<Box> current, bool currentOpen, bool currentShowsText);

} // namespace rules
