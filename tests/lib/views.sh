# SPDX-License-Identifier: MIT
# What every desktop's driver (tests/lib/x11.sh, $LANWAKE_COMPOSITOR.sh) builds
# on its own views: each library sources this after defining views, whose
# lines are ID PID FOCUSED VISIBLE FLOATING X Y WIDTH HEIGHT APP_ID TITLE.
# Functions only; needs wait.sh's within and fail.
#
#   view_ids PID TITLE     the ids of the visible windows of process PID
#                          titled TITLE (the whole title)
#   view_field ID N        field N of window ID's line
#   wait_view TITLE SECONDS PID
#                          waits until one shows; sets $window to its id,
#                          once the driver's settle_view has let it settle

view_ids() {
    views | awk -v pid="$1" -v title="$2" '$2 == pid && $4 == 1 {
        name = $0; for (i = 1; i <= 10; i++) sub(/^[^ ]* /, "", name)
        if (name == title) print $1 }'
}

view_field() { views | awk -v id="$1" -v n="$2" '$1 == id { print $n }'; }

has_view() { [ -n "$(view_ids "$2" "$1")" ]; }
# shellcheck disable=SC2034 # $window is the caller's
wait_view() {
    within $(($2 * 10)) has_view "$1" "$3" ||
        fail "no window titled $1 of process $3 showed within $2 s: $(views)"
    window=$(view_ids "$3" "$1" | head -n 1)
    settle_view
}
