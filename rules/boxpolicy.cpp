// SPDX-License-Identifier: MIT
#include "rules/boxpolicy.h"

namespace rules {

BoxStep boxStep(Box asked, std::optional<Box> open, bool openShowsText, std::optional<long long> sinceClosed)
{
    if (!open) {
        if (asked == Box::Notice && sinceClosed && *sinceClosed < kQuietTime)
            return BoxStep::Keep;
        return BoxStep::Open;
    }
    if (asked == Box::Notice || (*open == Box::Error && openShowsText))
        return BoxStep::Keep;
    return BoxStep::Replace;
}

BehindStep boxStepBehind(Box asked, std::optional<Box> current, bool currentOpen, bool currentShowsText)
{
    if (current && (asked == Box::Notice || (*current == Box::Error && currentShowsText)))
        return BehindStep::Keep;
    if (current && currentOpen && *current == asked)
        return BehindStep::Replace;
    return BehindStep::Wait;
}

} // namespace rules
