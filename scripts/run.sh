#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo program folder (once) and starts DeskVel on it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build -DDESKVEL_TESTS=OFF
DEMO="${DESKVEL_DEMO_DIR:-$ROOT/demo}"
if [ ! -f "$DEMO/QVbase.db" ]; then
    "$BUILD/tools/deskvel-demo" --out "$DEMO" --rooms 12 --years 2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting under Xvfb"
    exec xvfb-run -a "$BUILD/src/deskvel" --home "$DEMO" "$@"
fi
exec "$BUILD/src/deskvel" --home "$DEMO" "$@"
