# SPDX-License-Identifier: MIT
# Whether Qt can run a window as a native Wayland client: its Wayland
# platform plugin (package qt6-wayland) among its installed plugins. For
# every test that runs lanwake on a Wayland compositor, whichever
# compositor (sandbox/with-sway.sh...). Functions only.
#
#   qt_plugins                  prints the folder of Qt's installed plugins
#                               (qtpaths6); fails where it cannot be told
#   qt_wayland_plugin_installed whether that folder's platforms/ holds one
#   require_qt_wayland_plugin   skips the script (exit 77), saying why,
#                               unless Qt has it

qt_plugins() {
    command -v qtpaths6 >/dev/null || return 1
    qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null
}

qt_wayland_plugin_installed() {
    qt_plugin_folder=$(qt_plugins) || return 1
    ls "$qt_plugin_folder"/platforms/libqwayland-* >/dev/null 2>&1
}

require_qt_wayland_plugin() {
    if ! qt_plugins >/dev/null; then
        echo "SKIPPED: qtpaths6 (package qt6-base-dev-tools) cannot say where Qt's plugins are," \
            "so whether its Wayland plugin is there is unknown" >&2
        exit 77
    fi
    if ! qt_wayland_plugin_installed; then
        echo "SKIPPED: Qt's Wayland plugin (package qt6-wayland) is not installed in $(qt_plugins)/platforms" >&2
        exit 77
    fi
}
