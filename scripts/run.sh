#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo program folder (once) and starts DeskVel on it,
# with the stand-in for the online service serving the demo's establishment on a free local port.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build -DDESKVEL_TESTS=OFF
DEMO="${DESKVEL_DEMO_DIR:-$ROOT/demo}"
if [ ! -f "$DEMO/QVbase.db" ]; then
    "$BUILD/tools/deskvel-demo" --out "$DEMO" --rooms 12 --years 2
fi

SERVICE_LOG="$DEMO/fakeservice.log"
"$BUILD/tools/deskvel-fakeservice" --port 0 --database "$DEMO/QVbase.db" >"$SERVICE_LOG" 2>&1 &
SERVICE_PID=$!
# Stopped and waited for, so that it has ended (and cleared what it made) before this script does.
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT
SERVER=""
for _ in $(seq 1 100); do
    SERVER="$(sed -n 's|^Quorvel test service on \(http://127\.0\.0\.1:[0-9]*\):.*|\1|p' "$SERVICE_LOG" | head -n 1)"
    [ -n "$SERVER" ] && break
    if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
        echo "The service stand-in did not start:" >&2
        cat "$SERVICE_LOG" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$SERVER" ]; then
    echo "The service stand-in did not say where it listens (see $SERVICE_LOG)" >&2
    exit 1
fi
echo "Service stand-in on $SERVER (requests in $SERVICE_LOG)"
INI="$DEMO/qvconfig.ini"
if grep -q '^Server=' "$INI"; then
    sed -i "s|^Server=.*|Server=$SERVER|" "$INI"
else
    sed -i "/^\[Param\]/a Server=$SERVER" "$INI"
fi

# Not exec: the service is stopped when the program ends.
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting under Xvfb"
    xvfb-run -a "$BUILD/src/deskvel" --home "$DEMO" "$@" || status=$?
else
    "$BUILD/src/deskvel" --home "$DEMO" "$@" || status=$?
fi
exit "$status"
