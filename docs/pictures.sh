#!/usr/bin/env bash
# Makes the README's pictures from headless runs of a build's programs:
# threebody's 300th frame, and the gallery's first (before its palette
# cycles). The PNG writer is deterministic: a rerun on the same code leaves
# the committed pictures as they are.
set -euo pipefail

usage() {
    cat <<'TEXT'
Usage: docs/pictures.sh [BUILD-FOLDER]
Runs threebody and gallery of a build (default: build/release of the
repository, as scripts/run makes it) headless and writes docs/threebody.png
(threebody's 300th frame) and docs/gallery.png (the gallery's first frame).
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
for program in threebody/threebody examples/gallery; do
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
