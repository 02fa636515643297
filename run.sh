#!/usr/bin/env bash
# Starts kurk3. By default on a stand-in of every server it talks to (kurk3-standin on loopback)
# with a data folder of its own under the build folder, so a first try never touches your data.
# ./run.sh --real starts it on your own data with the shipped deployment values.
# ./run.sh cli ARGS... runs kurk3-cli on the demo's data and stand-in addresses;
# ./run.sh --env prints that environment for a shell (eval "$(./run.sh --env)").
set -euo pipefail
cd "$(dirname "$0")"

BUILD=build/release
DEMO="$PWD/$BUILD/demo"
demo_env() {
  cat <<ENV
export XDG_DATA_HOME='$DEMO/data' XDG_STATE_HOME='$DEMO/state' XDG_CONFIG_HOME='$DEMO/config'
export XDG_CACHE_HOME='$DEMO/cache' XDG_RUNTIME_DIR='$DEMO/run' TMPDIR='$DEMO/tmp'
export KURK3_DEPLOYMENT='$DEMO/deployment.conf'
export PATH='$PWD/$BUILD/bin':"\$PATH"
ENV
}

REAL=0
case "${1:-}" in
  --real) REAL=1 ;;
  --env) demo_env; exit 0 ;;
  cli)
    shift
    [ -x "$BUILD/bin/kurk3-cli" ] || {
      cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURK3_TESTS=OFF >/dev/null
      cmake --build "$BUILD" -j "$(nproc)" --target kurk3-cli kurk3_data >/dev/null
    }
    mkdir -p "$DEMO"/{data,state,config,cache,tmp,run} && chmod 700 "$DEMO/run"
    eval "$(demo_env)"
    exec kurk3-cli "$@" ;;
  "") ;;
  *) echo "usage: ./run.sh [--real | --env | cli ARGS...]" >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "kurk3 is a window program and no display is available (DISPLAY and WAYLAND_DISPLAY are empty)."
  echo "Start it from a desktop session, or try: xvfb-run ./run.sh"
  exit 1
fi

./scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURK3_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target kurk3 kurk3-cli kurk3-standin kurk3_data
BIN="$PWD/$BUILD/bin"

if [ "$REAL" = 1 ]; then
  exec "$BIN/kurk3"
fi

mkdir -p "$DEMO"/{data,state,config,cache,tmp,run}
chmod 700 "$DEMO/run"
eval "$(demo_env)"

# A demo that already runs keeps its stand-in, CA and deployment file: this start only hands
# over to its window.
PIDFILE="$DEMO/standin.pid"
RUNNING="$(cat "$PIDFILE" 2>/dev/null || true)"
if [ -n "$RUNNING" ] && kill -0 "$RUNNING" 2>/dev/null &&
   tr '\0' ' ' <"/proc/$RUNNING/cmdline" 2>/dev/null | grep -q 'kurk3-standin' &&
   [ -s "$DEMO/deployment.conf" ]; then
  echo "The demo already runs (its stand-in has process $RUNNING); bringing its window to the front."
  exec "$BIN/kurk3"
fi

"$BIN/kurk3-standin" --ca-file "$DEMO/standin-ca.pem" --update-key-file "$DEMO/update-key.pem" >"$DEMO/standin.out" 2>"$DEMO/standin.err" &
STANDIN=$!
echo "$STANDIN" >"$PIDFILE"
trap 'kill "$STANDIN" 2>/dev/null || true; rm -f "$PIDFILE"' EXIT
for _ in $(seq 1 100); do
  grep -q '^ready' "$DEMO/standin.out" 2>/dev/null && break
  kill -0 "$STANDIN" 2>/dev/null || { cat "$DEMO/standin.err" >&2; exit 1; }
  sleep 0.1
done
grep -q '^ready' "$DEMO/standin.out" || { echo "kurk3-standin did not start" >&2; exit 1; }
HTTP="http://127.0.0.1:$(sed -n 's/^http_port=//p' "$DEMO/standin.out")"
HTTPS_PORT="$(sed -n 's/^https_port=//p' "$DEMO/standin.out")"
HTTPS="${HTTPS_PORT:+https://127.0.0.1:$HTTPS_PORT}"
HTTPS="${HTTPS:-$HTTP}"

cat >"$DEMO/deployment.conf" <<CONF
# Every address points at kurk3-standin on loopback (written by run.sh).
home_server = $HTTP
product_page = $HTTP/products/sms-kuryrek/
maker_web = ${HTTP#http://}
home_service_label = Quenlor SMS
vodafone_portal = $HTTPS
o2_portal = $HTTP
tmobile_portal = $HTTP
smsmanager_endpoint = $HTTPS
smsmanager_web = $HTTP/smsmanager
smsmanager_support = podpora@127.0.0.1
ca_file = $DEMO/standin-ca.pem
update_public_key = $(cat "$DEMO/update-key.pem")
CONF

if [ ! -e "$DEMO/.seeded" ]; then
  # A first demo start gets an SMSmanager account the stand-in accepts and two contacts.
  "$BIN/kurk3-cli" settings set SMSmanagerLogin demo >/dev/null
  "$BIN/kurk3-cli" settings set SMSmanagerPass demo >/dev/null
  "$BIN/kurk3-cli" settings set VodafoneSender 420777000111 >/dev/null
  "$BIN/kurk3-cli" contacts add --name "Petr Svoboda" --number 777123456 >/dev/null
  "$BIN/kurk3-cli" contacts add --name "Jana Nováková" --number 601234567 >/dev/null
  touch "$DEMO/.seeded"
fi
echo "kurk3 runs on the stand-in at $HTTP with its data in $DEMO"
status=0
"$BIN/kurk3" || status=$?
# When the program restarted itself (its watchdog starts "kurk3 restart" and ends), the new one
# still needs the stand-in: it goes only when no restarted program of this build runs.
restarted() {
  local c
  for c in /proc/[0-9]*/cmdline; do
    [ "$(tr '\0' ' ' <"$c" 2>/dev/null)" = "$BIN/kurk3 restart " ] && return 0
  done
  return 1
}
while restarted; do sleep 1; done
exit "$status"
