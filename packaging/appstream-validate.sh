#!/bin/sh
# SPDX-License-Identifier: MIT
# Validates lanwake's AppStream metadata with appstreamcli, offline, failing on
# any error or warning but one:
#
#   appstream-validate.sh validate METAINFO.xml
#   appstream-validate.sh validate-tree DIR
#
# AppStream 1.0 (Debian 13) warns when a desktop application names no home
# page (url-homepage-missing). lanwake has no home page yet, and none is made
# up for it: that one finding is shown as information instead. AppStream 0.16
# (Debian 12) does not look for a home page, and refuses to override a tag it
# does not know, so it is given no override.
set -eu
override=
case $(appstreamcli --version) in
*" 0."*) ;;
*) override=--override=url-homepage-missing=info ;;
esac
exec appstreamcli "$1" --no-net ${override} "$2"
