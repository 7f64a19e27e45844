#!/usr/bin/env bash
# Writes the picture fixtures of tests/data/pictures with independent tools
# (ImageMagick, netpbm, libjpeg-turbo) and their golden table: for each file
# its width, height, expected status and the FNV-1a hash of its RGB pixels as
# decoded by the tool's own reader. Rerun after changing the sources; review
# the table by diff.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/pictures"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Sources: 13 x 7 (odd width: padding) and 14 x 7 (4-bit BMP), 16 colours with
# runs and single pixels; a two-colour variant for the 1-bit formats.
python3 - <<'PY'
colours = [(0,0,0),(255,255,255),(255,0,0),(0,255,0),(0,0,255),(255,255,0),(0,255,255),(255,0,255),
           (128,0,0),(0,128,0),(0,0,128),(128,128,0),(0,128,128),(128,0,128),(192,192,192),(64,64,64)]
def write(name, w, h, mono=False):
    rows = []
    for y in range(h):
        for x in range(w):
            i = 0 if x < 4 + y % 3 else (x * 7 + y * 3) % 16
            if mono:
                i = 1 if (x + y) % 3 == 0 or x > 9 else 0
            rows.append(bytes(colours[i]))
    open(name, "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(rows))
write("src.ppm", 13, 7)
write("src14.ppm", 14, 7)
write("mono.ppm", 13, 7, mono=True)
PY
# A mask for the ILBM mask plane: the picture's dark pixels.
ppmtopgm src.ppm | pgmtopbm -threshold > mask.pbm

make() { # name status command...
  local name=$1 status=$2; shift 2
  "$@" > "$out/$name" 2>/dev/null
  echo "$name $status" >> list.txt
}
: > list.txt
# ImageMagick 6.9 stores its Targa rows top row first under a bottom-left
# descriptor; the golden hash is what the header says (tgatoppm), turned over.
make tga_rle.tga 14 convert src.ppm -compress RLE tga:-
make tga_raw.tga 14 convert src.ppm -compress None tga:-
make tga_netpbm.tga 14 pamtotga -rgb src.ppm
make bmp24.bmp 17 ppmtobmp -bpp 24 src.ppm
make bmp8.bmp 17 ppmtobmp -bpp 8 src.ppm
make bmp4.bmp 17 ppmtobmp -bpp 4 src14.ppm
make bmp1.bmp 17 ppmtobmp -bpp 1 mono.ppm
make pcx8.pcx 3 ppmtopcx -8bit src.ppm
make pcx_planar.pcx 2 ppmtopcx -planes 4 src.ppm
make sgi_verbatim.sgi 18 pnmtosgi -verbatim src.ppm
make sgi_rle.sgi 18 pnmtosgi -rle src.ppm
make sgi_grey.sgi 18 sh -c 'ppmtopgm src.ppm | pnmtosgi -rle'
make gif.gif 15 pamtogif src.ppm
make gif_interlaced.gif 15 pamtogif -interlace src.ppm
make tiff_ii.tif 12 convert src.ppm -compress None -endian LSB tiff:-
make tiff_mm.tif 12 convert src.ppm -compress None -endian MSB tiff:-
make tiff_palette.tif 12 pnmtotiff -none src.ppm
make tiff_grey.tif 12 sh -c 'ppmtopgm src.ppm | pnmtotiff -none'
make tiff_mono.tif 12 sh -c 'ppmtopgm mono.ppm | pgmtopbm -threshold | pnmtotiff -none'
make ppm.ppm 16 cat src.ppm
make ppm_comment.ppm 16 sh -c 'printf "P6\n# made by a tool\n13 7\n# maximum\n255\n"; tail -c 273 src.ppm'
make pgm.pgm 19 ppmtopgm src.ppm
make pbm.pbm 20 sh -c 'ppmtopgm mono.ppm | pgmtopbm -threshold'
make mtv.mtv 10 convert src.ppm mtv:-
make ilbm.iff 4 ppmtoilbm -compress src.ppm
make ilbm_plain.iff 4 ppmtoilbm -nocompress src.ppm
make ilbm_deep.iff 7 ppmtoilbm -24force src.ppm
make ilbm_mask.iff 4 ppmtoilbm -maskfile mask.pbm -compress src.ppm
make ilbm_mask_plain.iff 4 ppmtoilbm -maskfile mask.pbm -nocompress src.ppm
make jpeg.jpg 21 cjpeg -quality 90 src.ppm
make jpeg_grey.jpg 21 cjpeg -grayscale src.ppm

# The reference decoders: each file back to PPM by a tool of its format.
decode() {
  case "$1" in
    *.jpg) djpeg -pnm "$2" ;;
    *.tga) tgatoppm "$2" ;;
    *.bmp) bmptopnm "$2" ;;
    *.pcx) pcxtoppm "$2" ;;
    *.sgi) sgitopnm "$2" ;;
    *.gif) giftopnm "$2" ;;
    *.tif) tifftopnm "$2" 2>/dev/null ;;
    *.iff) ilbmtoppm "$2" ;;
    *.mtv) mtvtoppm "$2" ;;
    *) cat "$2" ;;
  esac | ppmtoppm
}

{
  echo "# file,width,height,status,fnv1a of the RGB bytes (top row first) as the format's own tool decodes them"
  while read -r name status; do
    decode "$name" "$out/$name" > ref.ppm
    python3 - "$name" "$status" <<'PY'
import sys
data = open("ref.ppm", "rb").read()
fields, pos = [], 2
while len(fields) < 3:
    while data[pos:pos+1].isspace(): pos += 1
    start = pos
    while data[pos:pos+1].isdigit(): pos += 1
    fields.append(int(data[start:pos]))
w, h, _ = fields
body = data[pos+1:pos+1+w*h*3]
v = 0x811c9dc5
for b in body:
    v = ((v ^ b) * 0x01000193) & 0xffffffff
print("%s,%d,%d,%s,%08x" % (sys.argv[1], w, h, sys.argv[2], v))
PY
  done < list.txt
} > "$out/golden.csv"
ls -l "$out" | awk '{s+=$5} END {print s " bytes of fixtures"}'
