#!/usr/bin/env bash
# Makes the README's pictures from headless runs of a build's programs:
# threebody's 300th frame, and the gallery's first (before its palette
# cycles). Usage: docs/pictures.sh [BUILD-FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
PCHOST=headless PCHOST_KEYS=400:32 PCHOST_RECORD="$tmp/threebody" "$build/threebody/threebody"
cp "$tmp/threebody/frame-000300.png" docs/threebody.png
PCHOST=headless PCHOST_KEYS=1:32 PCHOST_RECORD="$tmp/gallery" "$build/examples/gallery"
cp "$tmp/gallery/frame-000001.png" docs/gallery.png
