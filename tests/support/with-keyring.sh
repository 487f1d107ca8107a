#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked secret store.
set -euo pipefail
exec dbus-run-session -- bash -c '
  export XDG_DATA_HOME=$(mktemp -d)
  echo -n marevo-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$@"
  status=$?
  rm -rf "$XDG_DATA_HOME"
  exit $status
' keyring "$@"
