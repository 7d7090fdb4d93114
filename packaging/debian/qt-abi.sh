#!/bin/sh
# SPDX-License-Identifier: MIT
# Prints the dependency on Qt's exact version that a build against a Qt
# older than 6.8 takes, "qt6-base-abi (= 6.4.2)" with Debian 12's Qt, and
# nothing with a later Qt: the interface of Qt's private header that
# ui/CMakeLists.txt uses below 6.8 is only that version's. libqt6core6 (or
# libqt6core6t64) provides it.
set -eu
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
if dpkg --compare-versions "$version" ge 6.8~; then
    exit 0
fi
for core in libqt6core6t64 libqt6core6; do
    provides=$(dpkg-query -W -f='${db:Status-Abbrev}${Provides}' "$core" 2>/dev/null) || continue
    case $provides in "ii "*) ;; *) continue ;; esac
    abi=$(echo "${provides#ii }" | tr ',' '\n' | sed -n 's/^ *\(qt6-base-abi (= [^)]*)\).*/\1/p')
    if [ -n "$abi" ]; then
        echo "$abi"
        exit 0
    fi
done
echo "debian/qt-abi.sh: Qt $version is older than 6.8, but no installed libqt6core6 provides qt6-base-abi" >&2
exit 1
