#!/bin/bash
# A modelling session of the real program, headless from input scripts, in a
# fresh home and configuration folder: the first run sets up the data folder,
# saves the default world and a preview picture; a second run opens the same
# project, and the file it saves again is byte for byte the first one.
set -euo pipefail
ombrix=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }

# First run: the folder and log questions take their proposals; the notice of
# new options and the missing start-up project are confirmed; then Save
# (Ctrl+S), File > Preview Save into a chosen path, closing the preview
# display, and File > Exit.
cat > "$work/first.txt" <<SCRIPT
key RETURN
key RETURN
key RETURN
key RETURN
keydown CONTROL
key S
keyup CONTROL
keydown MENU
key F
keyup MENU
key V
type $work/preview.jpg
key RETURN
keydown MENU
key F4
keyup MENU
screenshot $work/project.png
keydown MENU
key F
keyup MENU
key X
SCRIPT
"$ombrix" --script "$work/first.txt" > "$work/first.out" 2>&1 || fail "first run: exit code $?"

data=$HOME/ombrix
for folder in Options Textures Pictures Scripts Data; do
    [ -d "$data/$folder" ] || fail "folder $folder missing"
done
grep -qx "default=$data/Options/Default" "$XDG_CONFIG_HOME/ombrix.ini" || fail "ini key default"
grep -qx "output=$data/ombrix.out" "$XDG_CONFIG_HOME/ombrix.ini" || fail "ini key output"
grep -q '^DefaultName *= *"Intro"' "$data/Options/Default" || fail "start-up project not stored"
project=$data/Data/Intro
[ -s "$project" ] || fail "project file not written"
[ "$(head -c 4 "$project")" = RDNZ ] || fail "project file has no chunk header"
size=$(djpeg "$work/preview.jpg" | sed -n 2p)
[ "$size" = "160 120" ] || fail "preview picture is '$size', not 160 x 120"
cp "$project" "$work/first.zwd"

# Second run: the last project opens without a question; Save and Exit.
cat > "$work/second.txt" <<SCRIPT
screenshot $work/second.png
keydown CONTROL
key S
keyup CONTROL
keydown MENU
key F
keyup MENU
key X
SCRIPT
"$ombrix" --script "$work/second.txt" > "$work/second.out" 2>&1 || fail "second run: exit code $?"
cmp "$work/first.zwd" "$project" || fail "the re-saved project differs"
echo "session passed"
