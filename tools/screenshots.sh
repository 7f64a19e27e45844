#!/bin/bash
# PNG screenshots of the Scene editor and the Camera editor, made headless by
# the real program from an input script in a fresh home and configuration
# folder: the default world with the floor selected in the Scene editor, and
# the Camera editor with its first camera.
# Usage: tools/screenshots.sh OMBRIX OUTPUT-FOLDER
set -euo pipefail
ombrix=$1
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
cat > "$work/script.txt" <<SCRIPT
key RETURN
key RETURN
key RETURN
key RETURN
click 512 450
move 700 620
screenshot $out/scene-editor.png
keydown MENU
key E
keyup MENU
type c
move 700 620
screenshot $out/camera-editor.png
keydown MENU
key F
keyup MENU
type x
SCRIPT
"$ombrix" --script "$work/script.txt" > "$work/run.out" 2>&1 || { cat "$work/run.out" >&2; exit 1; }
for shot in scene-editor camera-editor; do
    [ "$(identify -format '%w %h' "$out/$shot.png")" = "1024 768" ] || { echo "no screenshot $shot" >&2; exit 1; }
done
cmp -s "$out/scene-editor.png" "$out/camera-editor.png" && { echo "the Camera editor did not open" >&2; exit 1; }
echo "screenshots in $out"
