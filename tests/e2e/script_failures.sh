#!/bin/bash
# A scripted run whose steps could not act fails and names them: a control
# that no dialog has, a question left on the screen when the script ends, and
# steps after the program ended.
set -euo pipefail
ombrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The start-up questions of a fresh home take their proposals; File > Exit.
start=$'key RETURN\nkey RETURN\nkey RETURN\nkey RETURN'
leave=$'keydown MENU\nkey F\nkeyup MENU\ntype x'
check() {
    local name=$1 script=$2 expected=$3 code=0
    export HOME=$work/$name/home XDG_CONFIG_HOME=$work/$name/config
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    printf '%s\n' "$script" > "$work/$name.txt"
    "$ombrix" --script "$work/$name.txt" > "$work/$name.out" 2>&1 || code=$?
    [ "$code" = 3 ] || fail "$name: exit code $code, not 3: $(cat "$work/$name.out")"
    grep -qF "input script: $expected" "$work/$name.out" || fail "$name: no report '$expected': $(cat "$work/$name.out")"
}
check missing-control "$start"$'\ncontrol 4242 7\n'"$leave" "no control 7 in a dialog 4242"
# File > Exit after a change asks whether to save; nothing answers.
check unanswered "$start"$'\nkeydown MENU\nkey O\nkeyup MENU\ntype n\ncontrol 238 803\n'"$leave" \
    "1 message box(es) appeared with no answer"
check after-exit "$start"$'\n'"$leave"$'\nkey RETURN\nkey RETURN' "2 step(s) not played"
echo "script failures reported"
