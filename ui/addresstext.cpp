// SPDX-License-Identifier: MIT
#include "ui/addresstext.h"

#include "wake/formrules.h"

std::string addressBytes(QStringView text) { return wake::AddressBytes({text.utf16(), std::size_t(text.size())}); }
