#!/bin/bash
# A modelling session of the real program, headless from input scripts, in a
# fresh home and configuration folder: the first run sets up the data folder,
# places objects in the Scene editor, makes a camera in the Camera editor,
# saves the world and a preview picture; a second run opens the same project,
# and the file it saves again is byte for byte the first one.
set -euo pipefail
ombrix=$1
# Script lines: Save with Ctrl+S; File > Exit.
save=$'keydown CONTROL\nkey S\nkeyup CONTROL'
leave=$'keydown MENU\nkey F\nkeyup MENU\ntype x'
# An item of the window's menu by its two letters (the item's letter typed).
menu() { printf 'keydown MENU\nkey %s\nkeyup MENU\ntype %s\n' "$1" "${2,,}"; }
# In the Object editor: a shape of every kind through Shape Select (Edit >
# New Shape), the first (a sphere) made through its geometry dialog, the
# triangles through their grid dialog.
shapes=$(menu E N; printf 'control 243 2904\ncontrol 243 2922\ncontrol 245 100\n'
    for kind in 2905 2906 2907 2908 2909 2902 2903 2910 2912 2913 2914 2915; do
        menu E N
        printf 'control 243 %s\ncontrol 243 100\n' "$kind"
        if [ "$kind" = 2910 ]; then printf 'control 291 100\n'; fi
    done)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
fail() { echo "FAIL: $*" >&2; exit 1; }
# A trueSpace object, its extension in capitals.
cp "$(dirname "$0")/../data/convert/cob/scene_lf.cob" "$work/HOUSE.COB"

# First run: the folder and log questions take their proposals; the notice of
# new options and the missing start-up project are confirmed. In the Scene
# editor: a new object, which opens the Object editor on it (left by its Scene
# editor button); a click on the floor selects it alone, it is copied and
# the two (the copy is marked too) are moved by a typed step of 25 and by a
# drag, the drag is undone and redone; the Object editor (Editor menu) on the
# shown object gets a shape of every kind, and its cylinder becomes a sphere
# (Functions > Transform, confirmed). In
# the Camera editor: a new camera with the proposed name. Back in the Scene
# editor: the two marked objects coloured through the colour chooser; the
# floor saved as an object and loaded again, a trueSpace object loaded (both
# through the browser's Search); the Hierarchy opened and closed; through
# Special a fog made in the list editor and its distance changed. Then Save (Ctrl+S),
# File > Preview Save into a chosen path, closing the preview display; File >
# Preview, its display closed; File > Home Page Export into a chosen folder,
# its size report confirmed; and File > Exit.
cat > "$work/first.txt" <<SCRIPT
key RETURN
key RETURN
key RETURN
key RETURN
$(menu O N)
control 238 803
click 512 450
$(menu O C)
key RETURN
$(menu M M)
control 224 1711
key HOME
keydown SHIFT
key END
keyup SHIFT
type 25
key TAB
control 224 1724
move 500 450
down
move 560 440
move 620 430
up
screenshot $work/moved.png
$(menu O U)
screenshot $work/undone.png
$(menu O U)
screenshot $work/scene.png
$(menu E O)
control 231 1830
$shapes
screenshot $work/shapes.png
$(menu S F)
$(menu S N)
$(menu S N)
$(menu U T)
control 243 2904
control 243 100
key RETURN
screenshot $work/converted.png
control 238 803
$(menu E C)
control 219 5303
key RETURN
screenshot $work/camera.png
$(menu E S)
$(menu O I)
control 30002 1122
control 30002 1
answer file $work/floor.zod
$(menu O S)
control 229 1818
answer file $work/floor.zod
$(menu O L)
control 233 150
answer file $work/HOUSE.COB
$(menu O L)
control 233 150
$(menu O H)
screenshot $work/hierarchy.png
control 235 100
$(menu O P)
control 202 1106
key DOWN
control 207 100
control 202 1104
control 212 1300
key HOME
keydown SHIFT
key END
keyup SHIFT
type 750
key TAB
control 212 100
screenshot $work/special.png
control 202 100
$save
keydown MENU
key F
keyup MENU
type v
type $work/preview.jpg
key RETURN
keydown MENU
key F4
keyup MENU
screenshot $work/project.png
$(menu F P)
screenshot $work/polygon.ppm
keydown MENU
key F4
keyup MENU
$(menu F H)
type $work/site/garden.wrl
key RETURN
key RETURN
$leave
SCRIPT
mkdir -p "$work/site"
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
# The world holds the floor, its copy, the new object and the two cameras.
count() { grep -a -o "$1" "$project" | wc -l; }
[ "$(count 'New Project')" = 3 ] || fail "the copy of the floor or the loaded one is not in the project"
[ "$(count 'Standard-view')" = 1 ] || fail "the first camera is not in the project"
[ "$(count 'Intro_2')" = 1 ] || fail "the new camera is not in the project"
# The floor (with the 13 shapes of the Object editor) and its copy coloured
# (128, 0, 64): 15 materials, 14 more in the floor saved as an object
# with its thumbnail and loaded again; the trueSpace house loaded; the fog
# made in the list editor with its distance of 750.
[ "$(identify -format '%w %h' "$work/floor.TGA")" = "120 120" ] || fail "the object thumbnail is not 120 x 120"
[ "$(count HOUSE)" = 1 ] || fail "the trueSpace object is not in the project"
records=$(python3 - "$project" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
print(data.count(struct.pack('<fff', 128 / 255, 0, 64 / 255)), data.count(struct.pack('<f', 750)))
PY
)
[ "$records" = "29 1" ] || fail "coloured materials and fog distances in the project: $records, not 29 1"
cmp -s "$work/moved.png" "$work/undone.png" && fail "the undo changed nothing on the screen"
cmp -s "$work/moved.png" "$work/scene.png" || fail "the redo did not restore the moved copy"
cmp -s "$work/shapes.png" "$work/converted.png" && fail "converting the sphere changed nothing on the screen"
# The polygon preview showed the world under the upper background colour
# (0.5, 0, 1), and the exported world reads in an independent VRML reader
# without a complaint.
sky=$(python3 - "$work/polygon.ppm" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
m = re.match(rb'P6\s+(\d+)\s+(\d+)\s+255\s', data)
w, h = int(m.group(1)), int(m.group(2))
px = data[m.end():m.end() + 3 * w * h]
print(sum(1 for i in range(0, len(px), 3) if 126 <= px[i] <= 129 and px[i + 1] == 0 and px[i + 2] >= 254))
PY
)
[ "$sky" -gt 10000 ] || fail "the preview display showed $sky pixels of the background colour"
wrl=$work/site/garden.wrl
[ -s "$wrl" ] || fail "Home Page Export wrote no file"
tovrmlx3d "$wrl" > "$work/garden.x3dv" 2> "$work/tovrmlx3d.err" || fail "tovrmlx3d: exit code $?"
[ -s "$work/tovrmlx3d.err" ] && fail "tovrmlx3d: $(cat "$work/tovrmlx3d.err")"
[ "$(grep -c IndexedFaceSet "$work/garden.x3dv")" = 31 ] || fail "the export does not hold the face sets of the three floors (the first and the loaded one with 13 shapes more) and the house"
cp "$project" "$work/first.zwd"

# Second run: the last project opens without a question; Save and Exit.
cat > "$work/second.txt" <<SCRIPT
screenshot $work/second.png
$save
$leave
SCRIPT
"$ombrix" --script "$work/second.txt" > "$work/second.out" 2>&1 || fail "second run: exit code $?"
cmp "$work/first.zwd" "$project" || fail "the re-saved project differs"
echo "session passed"
