#!/usr/bin/env bash
# Builds Workcard's pictures into resources/pictures/.
#
# Needs Debian's ImageMagick 6 (package imagemagick), the DejaVu fonts
# (fonts-dejavu-core) and the Tango icon theme (tango-icon-theme, public domain).
# The output is the same on every run: no dates or comments are written into
# the files.
#
# Usage: resources/generate-pictures.sh [output-folder]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/pictures}

# Call ImageMagick by its full path: another "convert" may come first in PATH.
CONVERT=${CONVERT:-/usr/bin/convert}
FONT=${FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}
FONT_BOLD=${FONT_BOLD:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}
TANGO=${TANGO:-/usr/share/icons/Tango/32x32}

for need in "$CONVERT" "$FONT" "$FONT_BOLD" "$TANGO/actions/document-new.png"; do
    if [[ ! -e $need ]]; then
        echo "generate-pictures: missing $need" >&2
        echo "  install: apt-get install -y imagemagick fonts-dejavu-core tango-icon-theme" >&2
        exit 1
    fi
done

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Options that keep dates, comments and profiles out of the written files.
PNG_OUT=(-strip -define "png:exclude-chunk=date,time,tEXt,zTXt,iTXt")
TIFF_OUT=(-strip -depth 8 -compress LZW -define tiff:rows-per-strip=64)

im() { "$CONVERT" "$@"; }

# Palette
LIGHT_TOP='#fdfdfe'; LIGHT_BOTTOM='#e2e7ed'; LIGHT_EDGE='#9ba7b4'; LIGHT_TEXT='#2d3b4a'
DARK_TOP='#56789c';  DARK_BOTTOM='#2c4663';  DARK_EDGE='#213850';  DARK_TEXT='#ffffff'
BAR_TOP='#f1f4f7';   BAR_BOTTOM='#d6dde5';   BAR_EDGE='#98a4b1'

# shape W H TOP BOTTOM EDGE RADIUS KIND FILE
# A gradient-filled shape with a one-pixel edge on a transparent ground.
# KIND "tab" rounds the top corners only; "button" rounds all four.
shape() {
    local w=$1 h=$2 top=$3 bottom=$4 edge=$5 r=$6 kind=$7 file=$8
    local bottom_y=$((h - 1))
    [[ $kind == tab ]] && bottom_y=$((h + r + 1))
    im -size "${w}x${h}" "gradient:${top}-${bottom}" \
        \( -size "${w}x${h}" xc:none -fill white \
           -draw "roundrectangle 0,0 $((w - 1)),${bottom_y} ${r},${r}" \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke "$edge" -strokewidth 1 \
        -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((bottom_y)).5 ${r},${r}" \
        "PNG32:$file"
    if [[ $kind == tab ]]; then
        # the bottom edge closes the tab
        im "$file" -fill "$edge" -stroke none -draw "rectangle 0,$((h - 1)) $((w - 1)),$((h - 1))" \
            "PNG32:$file"
    fi
}

# tab NAME LABEL WIDTH dark|light
tab() {
    local name=$1 label=$2 w=$3 tone=$4 h=21
    local f=$work/$name.png
    if [[ $tone == dark ]]; then
        shape "$w" "$h" "$DARK_TOP" "$DARK_BOTTOM" "$DARK_EDGE" 5 tab "$f"
        im "$f" -font "$FONT_BOLD" -pointsize 11 -gravity center \
            -fill '#1b2c3e' -annotate +0+1 "$label" \
            -fill "$DARK_TEXT" -annotate +0+0 "$label" \
            "${PNG_OUT[@]}" "PNG32:$out/$name.png"
    else
        shape "$w" "$h" "$LIGHT_TOP" "$LIGHT_BOTTOM" "$LIGHT_EDGE" 5 tab "$f"
        im "$f" -font "$FONT" -pointsize 11 -gravity center \
            -fill "$LIGHT_TEXT" -annotate +0+0 "$label" \
            "${PNG_OUT[@]}" "PNG32:$out/$name.png"
    fi
}

# --- tab bar and tab buttons -------------------------------------------------

im -size 800x27 "gradient:${BAR_TOP}-${BAR_BOTTOM}" \
    -fill '#ffffff' -draw 'rectangle 0,0 799,0' \
    -fill "$BAR_EDGE" -draw 'rectangle 0,26 799,26' \
    -alpha off "${PNG_OUT[@]}" "PNG24:$out/topbar.png"

tab generaldark   General  116 dark
tab generalight   General  116 light
tab invoicedark   Invoice  123 dark
tab invoicelight  Invoice  123 light
tab suppliesdark  Supplies 124 dark
tab supplieslight Supplies 124 light
tab vendordark    Services 125 dark
tab vendorlight   Services 124 light
tab shippingdark  Shipping 143 dark
tab shippinglight Shipping 143 light

# back-to-list button: a small left-pointing triangle and "List"
list_button() {
    local name=$1 top=$2 bottom=$3 edge=$4 ink=$5
    local f=$work/$name.png
    shape 56 21 "$top" "$bottom" "$edge" 5 button "$f"
    im "$f" -fill "$ink" -stroke none -draw 'polygon 10,10.5 15,6.5 15,14.5' \
        -font "$FONT_BOLD" -pointsize 11 -gravity west -annotate +20+0 'List' \
        "${PNG_OUT[@]}" "PNG32:$out/$name.png"
}
list_button backtolist   "$LIGHT_TOP" "$LIGHT_BOTTOM" "$LIGHT_EDGE" "$LIGHT_TEXT"
list_button gotolistdark "$DARK_TOP"  "$DARK_BOTTOM"  "$DARK_EDGE"  "$DARK_TEXT"

# --- bottom bar and its arrow buttons ----------------------------------------

shape 180 35 '#f4f6f9' '#d9e0e7' "$BAR_EDGE" 6 button "$work/well.png"
im "$work/well.png" -stroke none \
    -fill '#b3bdc8' -draw 'rectangle 67,7 67,27' \
    -fill '#ffffff' -draw 'rectangle 68,7 68,27' \
    "${PNG_OUT[@]}" "PNG32:$out/wellgraphic1.png"

# arrow NAME left|right TOP BOTTOM EDGE INK
# Drawn four times larger and scaled down for smooth edges.
arrow() {
    local name=$1 dir=$2 top=$3 bottom=$4 edge=$5 ink=$6
    local tri
    if [[ $dir == left ]]; then
        tri='polygon 32,48 60,30 60,66'
    else
        tri='polygon 64,48 36,30 36,66'
    fi
    im -size 96x96 "gradient:${top}-${bottom}" \
        \( -size 96x96 xc:black -fill white -draw 'circle 48,48 48,3' \) \
        -alpha off -compose CopyOpacity -composite -compose Over \
        -fill none -stroke "$edge" -strokewidth 4 -draw 'circle 48,48 48,5' \
        -fill "$ink" -stroke none -draw "$tri" \
        -filter Triangle -resize 24x24 \
        "${PNG_OUT[@]}" "PNG32:$out/$name.png"
}
arrow leftarrow      left  "$LIGHT_TOP" "$LIGHT_BOTTOM" "$LIGHT_EDGE" '#3d5a78'
arrow leftarrowdark  left  "$DARK_TOP"  "$DARK_BOTTOM"  "$DARK_EDGE"  "$DARK_TEXT"
arrow rightarrow     right "$LIGHT_TOP" "$LIGHT_BOTTOM" "$LIGHT_EDGE" '#3d5a78'
arrow rightarrowdark right "$DARK_TOP"  "$DARK_BOTTOM"  "$DARK_EDGE"  "$DARK_TEXT"

# --- list page search bar ----------------------------------------------------

# searchbar NAME TOP BOTTOM LINE FIELD_EDGE GLASS
# The search field sits at x 486..690, y 10..28 (the clear icon at 686..702,
# 12..28); the bar draws a white rounded box behind both. The search-by popup
# (x 279..452) and the ticket number (x 13..182) sit on the plain bar.
searchbar() {
    local name=$1 top=$2 bottom=$3 line=$4 field_edge=$5 glass=$6
    im -size 800x39 "gradient:${top}-${bottom}" \
        -fill '#ffffff' -draw 'rectangle 0,0 799,0' \
        -fill "$line" -draw 'rectangle 0,38 799,38' \
        -fill '#ffffff' -stroke "$field_edge" -strokewidth 1 \
        -draw 'roundrectangle 479.5,7.5 707.5,30.5 11,11' \
        -fill none -stroke "$glass" -strokewidth 2 \
        -draw 'circle 467,17 467,21.5' \
        -draw 'line 470.5,20.5 475,25' \
        -alpha off -type TrueColor "${TIFF_OUT[@]}" "TIFF:$out/$name.tiff"
}
searchbar searchbar      '#f6f8fa' '#dbe1e8' '#a3aebb' '#a3aebb' '#7d8995'
searchbar searchbarfocus '#eef4fb' '#cfdff0' '#7f9fc4' '#5b8bc6' '#4d77a8'

# clear-search icon: a grey disc with an "x", on white (white turns transparent)
im -size 16x16 xc:white -fill '#848d96' -draw 'circle 7.5,7.5 7.5,0.8' \
    -stroke white -strokewidth 1.5 -draw 'line 5.2,5.2 9.8,9.8' -draw 'line 9.8,5.2 5.2,9.8' \
    -fuzz 1% -fill white -opaque white +fuzz -alpha off -strip "GIF:$out/joborder.gif"

# --- toolbar icons -----------------------------------------------------------

# masked ICON_SOURCE PICTURE MASK
# The picture is the icon on white; the mask is black where the icon is opaque
# and white where it is transparent.
masked() {
    local src=$1 pic=$2 mask=$3
    local flat=("$CONVERT" "$src" -background white -alpha remove -alpha off)
    local alpha=("$CONVERT" "$src" -alpha extract -negate -colorspace Gray)
    case $pic in
        *.jpg) "${flat[@]}" -strip -quality 95 -sampling-factor 1x1 "JPEG:$out/$pic" ;;
        *.tiff) "${flat[@]}" -type TrueColor "${TIFF_OUT[@]}" "TIFF:$out/$pic" ;;
    esac
    case $mask in
        *.jpg) "${alpha[@]}" -strip -quality 95 "JPEG:$out/$mask" ;;
        *.tiff) "${alpha[@]}" -type Grayscale "${TIFF_OUT[@]}" "TIFF:$out/$mask" ;;
    esac
}
masked "$TANGO/actions/document-new.png"     newticket.tiff   newticketmask.jpg
masked "$TANGO/actions/document-print.png"   printer.jpg      printermask.jpg
masked "$TANGO/actions/edit-delete.png"      deleteicon.tiff  deleteiconmask.tiff
masked "$TANGO/actions/mail-message-new.png" EmailTicket.tiff EmailTicketmask.tiff

# Customer list: the Tango address book, kept with its transparency.
im "$TANGO/mimetypes/x-office-address-book.png" -type TrueColorAlpha "${TIFF_OUT[@]}" "TIFF:$out/CustomerList.tiff"

# List view: a sheet with a header and rows, in the same style as the others.
im -size 128x128 xc:none \
    -fill '#00000022' -stroke none -draw 'roundrectangle 14,16 121,123 10,10' \
    -fill '#ffffff' -stroke '#888a85' -strokewidth 4 -draw 'roundrectangle 8,10 115,117 10,10' \
    -fill '#729fcf' -stroke '#3465a4' -strokewidth 4 -draw 'roundrectangle 8,10 115,34 10,10' \
    -fill '#eeeeec' -stroke none \
    -draw 'rectangle 11,56 112,70' -draw 'rectangle 11,88 112,102' \
    -fill '#3465a4' \
    -draw 'circle 24,47 24,52' -draw 'circle 24,63 24,68' -draw 'circle 24,79 24,84' \
    -draw 'circle 24,95 24,100' \
    -fill '#555753' \
    -draw 'rectangle 36,44 100,50' -draw 'rectangle 36,60 92,66' \
    -draw 'rectangle 36,76 104,82' -draw 'rectangle 36,92 86,98' \
    -filter Triangle -resize 32x32 \
    -type TrueColorAlpha "${TIFF_OUT[@]}" "TIFF:$out/Listview.tiff"

# --- About window backdrop ---------------------------------------------------

# 713 x 340. "Workcard" stands right of a card drawing; the version and notice
# lines are drawn by the window over x 334..601, y 258..311, which stays plain.
im -size 713x340 'gradient:#ffffff-#e6ecf2' \
    \( -size 170x210 xc:none \
       -fill '#00000026' -draw 'roundrectangle 8,10 167,207 12,12' \
       -fill '#ffffff' -stroke '#9aa6b3' -strokewidth 2 -draw 'roundrectangle 2,2 160,200 12,12' \
       -fill '#3d5a78' -stroke none -draw 'roundrectangle 3,3 159,44 11,11' \
       -draw 'rectangle 3,30 159,44' \
       -fill '#ffffff' -draw 'circle 26,24 26,31' \
       -fill '#c9d3de' \
       -draw 'rectangle 20,64 140,69' -draw 'rectangle 20,84 118,89' \
       -draw 'rectangle 20,104 132,109' -draw 'rectangle 20,124 100,129' \
       -fill '#e9eef3' -stroke '#c9d3de' -strokewidth 1 -draw 'rectangle 20.5,148.5 140.5,180.5' \
       -stroke none -fill '#7f9fc4' -draw 'rectangle 96,160 132,168' \
       -background none -rotate -6 \) \
    -geometry +58+52 -compose Over -composite \
    -font "$FONT_BOLD" -pointsize 64 -fill '#c8d2dc' -gravity north -annotate +113+103 'Workcard' \
    -fill '#2f4a66' -annotate +111+100 'Workcard' \
    -fill '#7f9fc4' -stroke none -gravity northwest -draw 'rectangle 334,200 601,202' \
    -alpha off "${PNG_OUT[@]}" "PNG24:$out/aboutbackdrop.png"

echo "generate-pictures: wrote $(find "$out" -maxdepth 1 -type f ! -name '*.txt' | wc -l) pictures to $out"
