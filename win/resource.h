// SPDX-License-Identifier: MIT
// Resource ids shared by lanwake.rc and the code.
#pragma once

#define IDI_LANWAKE 1
