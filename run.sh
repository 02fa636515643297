#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# The kurk3 processes of this build (the window and one its watchdog restarted), not this script.
window_runs() {
  local c line
  for c in /proc/[0-9]*/cmdline; do
    line="$({ tr '\0' ' ' <"$c"; } 2>/dev/null)" || continue
    case "$line" in "$BIN/kurk3 " | "$BIN/kurk3 restart ") return 0 ;; esac
  done
  return 1
}

# The stand-in of a demo that runs: its process from the pid file, when it is still that program.
standin_runs() {
  local pid
  pid="$(cat "$PIDFILE" 2>/dev/null || true)"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null &&
    { tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null | grep -q 'kurk3-standin' &&
    [ -s "$DEMO/deployment.conf" ]
}

# Starts kurk3-standin (on the ports given, if any), waits for it and writes the deployment file.
# It ends with this script; the pid file goes with it unless a later run took it over.
start_standin() {
  local ports=()
  [ -n "${1:-}" ] && ports+=(--port "$1")
  [ -n "${2:-}" ] && ports+=(--https-port "$2")
  "$BIN/kurk3-standin" "${ports[@]}" --ca-file "$DEMO/standin-ca.pem" \
    --update-key-file "$DEMO/update-key.pem" >"$DEMO/standin.out" 2>"$DEMO/standin.err" &
  STANDIN=$!
  echo "$STANDIN" >"$PIDFILE"
  trap '[ "$(cat "$PIDFILE" 2>/dev/null)" = "$STANDIN" ] && rm -f "$PIDFILE"; kill "$STANDIN" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    grep -q '^ready' "$DEMO/standin.out" 2>/dev/null && break
    kill -0 "$STANDIN" 2>/dev/null || { cat "$DEMO/standin.err" >&2; return 1; }
    sleep 0.1
  done
  grep -q '^ready' "$DEMO/standin.out" || { echo "kurk3-standin did not start" >&2; return 1; }
  HTTP="http://127.0.0.1:$(sed -n 's/^http_port=//p' "$DEMO/standin.out")"
  local https_port
  https_port="$(sed -n 's/^https_port=//p' "$DEMO/standin.out")"
  HTTPS="${https_port:+https://127.0.0.1:$https_port}"
  HTTPS="${HTTPS:-$HTTP}"
  cat >"$DEMO/deployment.conf.new" <<CONF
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
  mv -f "$DEMO/deployment.conf.new" "$DEMO/deployment.conf"
}

# A first demo start gets the accounts the stand-in accepts (home account for paid SMS,
# SMSmanager) and two contacts; a demo made before the home account was seeded gets it now.
seed_demo() {
  local cli="$BIN/kurk3-cli"
  if [ ! -e "$DEMO/.seeded" ]; then
    "$cli" settings set SMSmanagerLogin demo >/dev/null
    "$cli" settings set SMSmanagerPass demo >/dev/null
    "$cli" settings set VodafoneSender 420777000111 >/dev/null
    "$cli" contacts add --name "Petr Svoboda" --number 777123456 >/dev/null
    "$cli" contacts add --name "Jana Nováková" --number 601234567 >/dev/null
    touch "$DEMO/.seeded"
  fi
  if [ ! -e "$DEMO/.seeded-home" ]; then
    echo demo | "$cli" account home --user demo --remember ano --password-stdin >/dev/null
    touch "$DEMO/.seeded-home"
  fi
}

demo_dirs() {
  mkdir -p "$DEMO"/{data,state,config,cache,tmp,run}
  chmod 700 "$DEMO/run"
  eval "$(demo_env)"
}

BIN="$PWD/$BUILD/bin"
PIDFILE="$DEMO/standin.pid"
REAL=0
case "${1:-}" in
  --real) REAL=1 ;;
  --env) demo_env; exit 0 ;;
  cli)
    shift
    # Built without the window program: the command line needs no graphical session.
    for t in kurk3-cli kurk3-standin; do
      [ -x "$BIN/$t" ] || {
        cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURK3_TESTS=OFF >/dev/null
        # Progress, warnings and errors of the build on stderr; stdout stays the command's own.
        cmake --build "$BUILD" -j "$(nproc)" --target kurk3-cli kurk3-standin kurk3_data >&2
        break
      }
    done
    demo_dirs
    # The demo's window runs on a stand-in of its own: the command uses that one. Otherwise a
    # stand-in serves this command only.
    if standin_runs; then
      exec kurk3-cli "$@"
    fi
    if window_runs; then
      start_standin "$(sed -n 's/^http_port=//p' "$DEMO/standin.out" 2>/dev/null || true)" \
        "$(sed -n 's/^https_port=//p' "$DEMO/standin.out" 2>/dev/null || true)" || exit 1
    else
      start_standin || exit 1
      seed_demo
    fi
    status=0
    kurk3-cli "$@" || status=$?
    exit "$status" ;;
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

if [ "$REAL" = 1 ]; then
  exec "$BIN/kurk3"
fi

demo_dirs

# A demo that already runs keeps its stand-in, CA and deployment file: this start only hands
# over to its window.
if standin_runs; then
  echo "The demo already runs (its stand-in has process $(cat "$PIDFILE")); bringing its window to the front."
  exec "$BIN/kurk3"
fi

if window_runs; then
  # The window outlived its stand-in: a new one takes the old ports, so the window reaches it
  # again, and serves until that window ends.
  old_http="$(sed -n 's/^http_port=//p' "$DEMO/standin.out" 2>/dev/null || true)"
  old_https="$(sed -n 's/^https_port=//p' "$DEMO/standin.out" 2>/dev/null || true)"
  start_standin "$old_http" "$old_https" || exit 1
  echo "The demo's window runs without its stand-in; a new stand-in serves it at $HTTP."
else
  start_standin || exit 1
  seed_demo
  echo "kurk3 runs on the stand-in at $HTTP with its data in $DEMO"
fi
status=0
"$BIN/kurk3" || status=$?
# The stand-in stays while a window of this build still needs it: one the watchdog restarted
# ("kurk3 restart"), or the first window when this start only handed over to it.
while window_runs; do sleep 1; done
exit "$status"
