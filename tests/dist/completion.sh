#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The completion registers itself and completes commands, subcommands, options, values and
# setting keys.
set -euo pipefail
BUILD=$2
SCRIPT="$BUILD/docs/kurk3-cli"
HOME=$(mktemp -d)
export HOME XDG_DATA_HOME="$HOME/data" XDG_STATE_HOME="$HOME/state" XDG_CONFIG_HOME="$HOME/config"
export XDG_RUNTIME_DIR="$HOME/run" PATH="$BUILD/bin:$PATH"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$HOME"' EXIT

registered=$(bash -c "source '$SCRIPT'; complete -p kurk3-cli")
[ "$registered" = "complete -F _kurk3_cli kurk3-cli" ] || { echo "not registered: $registered"; exit 1; }

kurk3-cli settings set Zkouska ahoj >/dev/null
cd "$HOME" && touch kontakty.csv

complete_line() {  # words..., the last one the word being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kurk3_cli
           printf "%s\n" "${COMPREPLY[@]}"' _ "$SCRIPT" "$@" | sort | tr '\n' ' '
}
fail=0
check() {  # expected, words...
  local expected=$1; shift
  local got; got=$(complete_line "$@")
  if [ "$got" != "$expected" ]; then
    echo "kurk3-cli ${*:2} <TAB>: expected '$expected', got '$got'"; fail=1
  fi
}
check "--help --version account archive contacts groups help profiles proxy queue send settings signature update " kurk3-cli ""
check "list remove run " kurk3-cli queue ""
check "--code-command --help --no --yes " kurk3-cli queue run --
check "--help --json " kurk3-cli queue list --
check "set test " kurk3-cli proxy ""
check "ano ne " kurk3-cli proxy set --use ""
check "--help --install " kurk3-cli update --
check "add edit export import list remove " kurk3-cli contacts ""
check "edit export " kurk3-cli contacts e
check "--birthday " kurk3-cli contacts add --b
check "0 1 2 3 5 6 high lowcost none o2 t-mobile vodafone " kurk3-cli contacts add --gateway ""
check "1 2 3 4 5 6 " kurk3-cli send --to 777123456 --gateway ""
check "--at " kurk3-cli send --to 777123456 --a
check "csv vcard " kurk3-cli contacts export x.csv --format ""
check "--help --json --reveal " kurk3-cli settings get --
check "kontakty.csv " kurk3-cli contacts export kontakty.c
check "Zkouska " kurk3-cli settings get Zk
check "Zkouska " kurk3-cli settings set --type 51 Zk
[ "$fail" = 0 ] && echo "completion works"
exit "$fail"
