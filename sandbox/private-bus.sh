#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a D-Bus daemon of a harness's own until it is stopped: a bus of TYPE
# (session or system) that listens on SOCKET alone, with its configuration
# written beside it (SOCKET.conf). It allows every call and every name, and
# starts no service on demand: nothing of a desktop's may start because a
# test ran, nor outlive it. Put SOCKET in a folder only its user can enter.
#
#   private-bus.sh TYPE SOCKET [--anonymous]
#
# --anonymous also lets in clients that name no user, for a compositor that
# runs as another uid of a user namespace, which the bus does not see it as
# (sandbox/with-gnome.sh).
set -eu

type=$1
socket=$2
anonymous=
if [ "${3:-}" = --anonymous ]; then
    anonymous='
  <auth>ANONYMOUS</auth>
  <allow_anonymous/>'
fi
cat >"$socket.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$type</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>$anonymous
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
exec dbus-daemon --config-file="$socket.conf" --nofork --nopidfile
