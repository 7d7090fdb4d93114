// SPDX-License-Identifier: MIT
#include "ui/addresstext.h"

#include <QList>

std::string addressBytes(QStringView text)
{
    std::string bytes;
    for (const char32_t c : text.toUcs4())
        bytes += c <= 0xFF ? static_cast<char>(c) : '?';
    return bytes;
}
