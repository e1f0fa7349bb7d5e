#!/usr/bin/env bash
# Makes the documentation's pictures from headless runs of a build's
# programs: threebody's 300th frame, the gallery's first (before its palette
# cycles), and a frame of each example, the frames its test checks. The PNG writer is deterministic: a rerun on the same code leaves
# the committed pictures as they are.
set -euo pipefail

usage() {
    cat <<'TEXT'
Usage: docs/pictures.sh [BUILD-FOLDER]
Runs threebody, gallery and the examples of a build (default: build/release
of the repository, as scripts/run makes it) headless and writes
docs/threebody.png (threebody's 300th frame), docs/gallery.png (the
gallery's first frame) and docs/EXAMPLE.png for each example (the frame its
test checks; the wireframe's parallel view as docs/wireframe-parallel.png,
and the palette's chart as shown, 1600 x 1200, as docs/palette-shown.png).
The same code gives the same bytes: after a change, `git status docs` shows
whether the pictures changed.
TEXT
}
case ${1:-} in
    --help|-h) usage; exit 0 ;;
    -*) echo "docs/pictures.sh: unknown option \"$1\" (see docs/pictures.sh --help)" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "docs/pictures.sh: one build folder at most (see docs/pictures.sh --help)" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/release}
# Example, its keys, the frame for docs/EXAMPLE.png.
examples=(
    "plot 2:32 1"
    "cycling 2:32 1"
    "wireframe 70:32 1"
    "arrows 2:0:77,3:0:77,4:0:77,5:0:59,6:0:80,7:0:80,8:0:72,9:0:75,11:27 10"
    "orbit 400:32 400"
    "lissajous 721:32 720"
    "palette 2:32 1"
)
programs=(threebody/threebody examples/gallery)
for e in "${examples[@]}"; do programs+=("examples/${e%% *}"); done
for program in "${programs[@]}"; do
    if [ ! -x "$build/$program" ]; then
        echo "docs/pictures.sh: no $build/$program; build it first (scripts/run builds build/release)" >&2
        exit 2
    fi
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
PCHOST=headless PCHOST_KEYS=400:32 PCHOST_RECORD="$tmp/threebody" "$build/threebody/threebody"
cp "$tmp/threebody/frame-000300.png" "$repo/docs/threebody.png"
PCHOST=headless PCHOST_KEYS=1:32 PCHOST_RECORD="$tmp/gallery" "$build/examples/gallery"
cp "$tmp/gallery/frame-000001.png" "$repo/docs/gallery.png"
for e in "${examples[@]}"; do
    read -r name keys frame <<<"$e"
    PCHOST=headless PCHOST_KEYS="$keys" PCHOST_RECORD="$tmp/$name" "$build/examples/$name"
    cp "$tmp/$name/frame-$(printf %06d "$frame").png" "$repo/docs/$name.png"
done
cp "$tmp/wireframe/frame-000061.png" "$repo/docs/wireframe-parallel.png"
# The reference's chart, as shown (1600 x 1200), so that its numbers can be read.
PCHOST=headless PCHOST_KEYS=2:32 PCHOST_CAPTURE=shown PCHOST_SCREENSHOT="$repo/docs/palette-shown.png" "$build/examples/palette"
