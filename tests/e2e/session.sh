#!/bin/bash
# A modelling session of the real program, headless from input scripts, in a
# fresh home and configuration folder: the first run sets up the data folder,
# places objects in the Scene editor, edits shapes in the Object editor, makes
# a camera in the Camera editor, saves the world and a preview picture; a
# second run opens the same project, and the file it saves again is byte for
# byte the first one; a third run edits shapes in the Object editor once more
# (geometry, a texture from the Textures folder, a cut-out, a bump, an
# extrusion), saves a preview picture, exports the world as VRML and saves it;
# a fourth run re-saves it byte for byte. The saved world then gets an
# animated object (animate_world: no window can make an animation); a fifth
# run switches the animation off in its options dialog, a sixth switches it
# on again with a new reference time, a seventh re-saves the world byte for
# byte and an eighth switches the animation off again. A run fails when one
# of its steps could not act (a control that was not there, a question nobody
# answered).
set -euo pipefail
ombrix=$1
animate=$2
here=$(dirname "$0")
# Script lines: Save with Ctrl+S; File > Exit.
save=$'keydown CONTROL\nkey S\nkeyup CONTROL'
leave=$'keydown MENU\nkey F\nkeyup MENU\ntype x'
close=$'keydown MENU\nkey F4\nkeyup MENU'
# An item of the window's menu by its two letters (the item's letter typed).
menu() { printf 'keydown MENU\nkey %s\nkeyup MENU\ntype %s\n' "$1" "${2,,}"; }
# A field of a dialog: its text replaced by the typed one.
field() { printf 'control %s %s\nkey HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype %s\nkey TAB\n' "$1" "$2" "$3"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
data=$HOME/ombrix
# In the Object editor: a shape of every kind through Shape Select (Edit >
# New Shape), the first (a sphere) made through its geometry dialog, the
# triangles through their grid dialog.
shapes=$(menu E N; printf 'control 243 2904\ncontrol 243 2922\ncontrol 245 100\n'
    for kind in 2905 2906 2907 2908 2909 2902 2903 2910 2912 2913 2914 2915; do
        menu E N
        printf 'control 243 %s\ncontrol 243 100\n' "$kind"
        if [ "$kind" = 2910 ]; then printf 'control 291 100\n'; fi
    done)
# Object editor I, on the sphere made from the cylinder: it alone active
# (Shapes > Only Current Active); in the plan view its radius handle dragged
# out to twice its length (Pick mode); mirrored on the mark (Transform >
# Mirror (Point), Move/Copy, Move); two copies 40 apart along x (Transform >
# Move, Move/Copy with 2 copies, Copy); Undo and Repeat (Edit menu); the
# object preview (File > Object Preview) opened and closed.
editor1=$(cat <<STEPS
$(menu S O)
type z
screenshot $work/picked.png
move 545 453
down
move 560 453
move 577 453
up
screenshot $work/dragged.png
$(menu T I)
$(menu T C)
control 259 4901
screenshot $work/mirrored.png
$(menu T M)
$(menu T C)
$(field 255 4902 2)
$(field 255 4912 40)
control 255 4900
screenshot $work/copied.png
$(menu E U)
screenshot $work/undone-mirror.png
$(menu E R)
screenshot $work/redone-mirror.png
$(menu F P)
screenshot $work/object-preview.png
$close
screenshot $work/preview-closed.png
STEPS
)
# Object editor II, on the floor picked in the Scene editor: the box (the
# eighth shape) gets direction 3 typed to 77.5 (Edit > Modify), a Texture of
# the picture in the Textures folder (Edit > Material: New of the kind
# Texture, Change, the folder's first picture), a cut-out rectangle from x
# -20 of its 50 (Edit > Cut out), the bump of a bump list file (Functions >
# Bumps for Active Shapes); the area, two shapes on, is extruded into a box
# (Functions > Extrude).
editor2=$(cat <<STEPS
$(menu S F)
$(for i in 1 2 3 4 5 6 7; do menu S N; done)
$(menu S O)
$(menu E M)
$(field 247 3018 77.5)
control 247 100
$(menu E A)
control 263 1175
key HOME
key DOWN
control 263 1106
control 263 1104
control 293 5850
key HOME
control 293 100
control 263 100
$(menu E C)
$(field 282 3605 -20)
control 282 100
$(menu U B)
answer file $work/bumps.zbd
$(menu S N)
$(menu S N)
$(menu S O)
$(menu U E)
control 205 100
STEPS
)
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs the program on the script NAME.txt; a failed run shows what its steps
# reported.
run() {
    "$ombrix" --script "$work/$1.txt" > "$work/$1.out" 2>&1 ||
        fail "$1 run: exit code $?; $(grep 'input script' "$work/$1.out" | tr '\n' ';')"
}
# Screenshots that must differ (an action that changed nothing) or match.
changed() { cmp -s "$work/$1.png" "$work/$2.png" && fail "$3" || true; }
same() { cmp -s "$work/$1.png" "$work/$2.png" || fail "$3"; }
# The picture of a Preview Save, the VRML file of a Home Page Export read by
# an independent reader without a complaint, with COUNT face sets.
preview_picture() {
    local size
    size=$(djpeg "$1" | sed -n 2p)
    [ "$size" = "160 120" ] || fail "preview picture $1 is '$size', not 160 x 120"
}
vrml() {
    [ -s "$1" ] || fail "Home Page Export wrote no file $1"
    tovrmlx3d "$1" > "$1.x3dv" 2> "$1.err" || fail "tovrmlx3d $1: exit code $?"
    [ -s "$1.err" ] && fail "tovrmlx3d $1: $(cat "$1.err")"
    [ "$(grep -c IndexedFaceSet "$1.x3dv")" = "$2" ] || fail "$1 does not hold $2 face sets: $3"
}
# A trueSpace object, its extension in capitals.
cp "$here/../data/convert/cob/scene_lf.cob" "$work/HOUSE.COB"

# First run: the folder and log questions take their proposals; the notice of
# new options and the missing start-up project are confirmed. In the Scene
# editor: a new object, which opens the Object editor on it (left by its Scene
# editor button); a click on the floor selects it alone, it is copied and
# the two (the copy is marked too) are moved by a typed step of 25 and by a
# drag, the drag is undone and redone; the Object editor (Editor menu) on the
# shown object gets a shape of every kind, its cylinder becomes a sphere
# (Functions > Transform, confirmed), and Object editor I works on that
# sphere. In the Camera editor: a new camera with the proposed name. Back in
# the Scene editor: the two marked objects coloured through the colour
# chooser; the floor saved as an object and loaded again, a trueSpace object
# loaded (both through the browser's Search); the Hierarchy opened and
# closed; through Special a fog made in the list editor and its distance
# changed. Then Save (Ctrl+S), File > Preview Save into a chosen path,
# closing the preview display; File > Preview, its display closed; File >
# Home Page Export into a chosen folder, its questions (copy the textures,
# the size report) confirmed; and File > Exit.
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
$editor1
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
key RETURN
$leave
SCRIPT
mkdir -p "$work/site"
run first

for folder in Options Textures Pictures Scripts Data; do
    [ -d "$data/$folder" ] || fail "folder $folder missing"
done
grep -qx "default=$data/Options/Default" "$XDG_CONFIG_HOME/ombrix.ini" || fail "ini key default"
grep -qx "output=$data/ombrix.out" "$XDG_CONFIG_HOME/ombrix.ini" || fail "ini key output"
grep -q '^DefaultName *= *"Intro"' "$data/Options/Default" || fail "start-up project not stored"
project=$data/Data/Intro
[ -s "$project" ] || fail "project file not written"
[ "$(head -c 4 "$project")" = RDNZ ] || fail "project file has no chunk header"
preview_picture "$work/preview.jpg"
# The world holds the floor, its copy, the new object and the two cameras.
count() { grep -a -o "$1" "$project" | wc -l; }
[ "$(count 'New Project')" = 3 ] || fail "the copy of the floor or the loaded one is not in the project"
[ "$(count 'Standard-view')" = 1 ] || fail "the first camera is not in the project"
[ "$(count 'Intro_2')" = 1 ] || fail "the new camera is not in the project"
# The floor (with the 13 shapes of the Object editor and 2 copies) and its
# copy coloured (128, 0, 64): 17 materials, 16 more in the floor saved as an object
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
[ "$records" = "33 1" ] || fail "coloured materials and fog distances in the project: $records, not 33 1"
changed moved undone "the undo changed nothing on the screen"
same moved scene "the redo did not restore the moved copy"
changed shapes converted "converting the sphere changed nothing on the screen"
changed picked dragged "the handle drag changed nothing on the screen"
changed mirrored copied "the copies changed nothing on the screen"
changed copied undone-mirror "the undo of the mirror changed nothing on the screen"
changed undone-mirror redone-mirror "the redo of the mirror changed nothing on the screen"
changed redone-mirror object-preview "the object preview did not show"
same redone-mirror preview-closed "the object preview did not close"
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
vrml "$work/site/garden.wrl" 35 "the three floors (the first and the loaded one with 15 shapes more) and the house"
cp "$project" "$work/first.zwd"

# Second run: the last project opens without a question; Save and Exit.
cat > "$work/second.txt" <<SCRIPT
screenshot $work/second.png
$save
$leave
SCRIPT
run second
cmp "$work/first.zwd" "$project" || fail "the re-saved project differs"
# The edits of Object editor I are in the saved world.
problem=$(python3 "$here/world.py" "$project" object-editor-1 2>&1) || fail "Object editor I: $problem"

# Third run: the picture in the Textures folder, a bump list file. In the
# Scene editor a click on the floor selects it (with the objects behind it),
# the Object editor opens on it (Object Edit's OK) for Object editor II; back
# in the Scene editor: File > Preview Save, File > Home Page Export (the
# texture copied), Save and Exit.
cp "$here/../data/pictures/bmp24.bmp" "$data/Textures/wood.bmp"
python3 "$here/world.py" --bumps "$work/bumps.zbd"
mkdir -p "$work/site2"
cat > "$work/third.txt" <<SCRIPT
click 512 450
$(menu E O)
control 231 1830
$editor2
control 238 803
keydown MENU
key F
keyup MENU
type v
type $work/preview2.jpg
key RETURN
$close
$(menu F H)
type $work/site2/garden.wrl
key RETURN
key RETURN
key RETURN
$save
$leave
SCRIPT
run third
preview_picture "$work/preview2.jpg"
[ -s "$work/site2/wood.bmp" ] || fail "Home Page Export did not copy the texture"
grep -q 'wood.bmp' "$work/site2/garden.wrl" || fail "the export does not name the texture"
vrml "$work/site2/garden.wrl" 35 "the floors and the house, the area now a box"
cp "$project" "$work/third.zwd"

# Fourth run: opened, saved again byte for byte, the edits of Object editor II
# in it.
cp "$work/second.txt" "$work/fourth.txt"
run fourth
cmp "$work/third.zwd" "$project" || fail "the project re-saved after the third run differs"
problem=$(python3 "$here/world.py" "$project" object-editor-2 wood.bmp 2>&1) || fail "Object editor II: $problem"

# The world gets the crate with its Move track, the animation on at 0.75 s.
# Fifth run: Object > Special opens the list editor on the world's specials,
# whose first row is the Animation; Change opens its options, where
# "Animation active" is switched off; Save and Exit: the crate stands at its
# modelled place.
"$animate" "$project" || fail "animate_world could not animate the world"
problem=$(python3 "$here/world.py" "$project" animation on 0 2>&1) || fail "the animated world: $problem"
options() {
    printf '%s\ncontrol 202 1104\n%s\ncontrol 295 100\ncontrol 202 100\n%s\n%s\n' \
        "$(menu O P)" "$1" "$save" "$leave"
}
options 'control 295 5906' > "$work/fifth.txt"
run fifth
problem=$(python3 "$here/world.py" "$project" animation off 0 2>&1) || fail "animation off: $problem"
# Sixth run: switched on again with the reference time 0.5: the crate stands
# at the track's place at the current time.
options "control 295 5906
$(field 295 5911 0.5)" > "$work/sixth.txt"
run sixth
problem=$(python3 "$here/world.py" "$project" animation on 0.5 2>&1) || fail "animation on: $problem"
cp "$project" "$work/sixth.zwd"
# Seventh run: opened and saved again byte for byte.
cp "$work/second.txt" "$work/seventh.txt"
run seventh
cmp "$work/sixth.zwd" "$project" || fail "the animated world re-saved differs"
# Eighth run: switched off once more: the crate stands at its place at the
# new reference time.
options 'control 295 5906' > "$work/eighth.txt"
run eighth
problem=$(python3 "$here/world.py" "$project" animation off 0.5 2>&1) || fail "animation off at 0.5: $problem"
echo "session passed"
