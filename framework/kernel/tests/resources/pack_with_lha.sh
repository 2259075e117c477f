#!/bin/sh
# pack_with_lha.sh SOURCE OUT: packs SOURCE with the LHA archiver into one
# level-0 entry and gives it the framework's method id "xxxxx".
set -e
source=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/entry"
(cd "$work" && lha c0o5q entry.lzh entry >/dev/null)
header=$(od -An -tu1 -N1 "$work/entry.lzh" | tr -d ' ')
packed=$(od -An -tu4 --endian=little -j7 -N4 "$work/entry.lzh" | tr -d ' ')
head -c $((2 + header + packed)) "$work/entry.lzh" >"$out"
printf xxxxx | dd of="$out" bs=1 seek=2 conv=notrunc status=none
