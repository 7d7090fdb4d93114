// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

#include <string>

// The 8-bit form of an address as typed, without the blanks around it (see
// wake::AddressBytes): one byte per character, its Latin-1 code where it has
// one and "?" otherwise. Only ASCII hex digits can ever
// form a valid pair, so nothing a user could mean is lost; what matters is
// that each character, even one outside the Basic Multilingual Plane, counts
// as exactly one towards the address's length.
std::string addressBytes(QStringView text);
