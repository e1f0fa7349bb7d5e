#!/usr/bin/env bash
# scripts/deps.sh's install_missing, on a PATH of its own: nothing missing
# runs no apt-get; something missing with no apt-get is one line naming it
# and the commands to run instead; with apt-get, only what is missing is
# installed.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TEST_TMPDIR:-/tmp}/deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in basename id pkg-config cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
# An apt-get that only says how it was called.
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt.log"\n' "$work" >"$work/apt-get"
chmod +x "$work/apt-get"
failed=0
check() {  # what, condition
    if ! eval "$2"; then
        echo "FAILED: $1" >&2
        failed=1
    fi
}
run() {  # packages...: status, standard error in $work/err
    (
        MANUAL_COMMANDS="cmake --preset release"
        . "$repo/scripts/deps.sh"
        PATH=$work/bin install_missing "$@"
    ) 2>"$work/err"
}

run cmake zlib1g-dev libsdl2-dev
check "all there: status 0" "[ $? -eq 0 ]"
check "all there: nothing said" "[ ! -s '$work/err' ]"

run cmake make zlib1g-dev
status=$?
check "make missing, no apt-get: status 1" "[ $status -eq 1 ]"
check "make missing, no apt-get: one line" "[ \"\$(wc -l <'$work/err')\" -eq 1 ]"
check "the line names make and the commands" "grep -q 'missing make,.*cmake --preset release' '$work/err'"
check "the line names nothing that is there" "! grep -q 'missing.*cmake make\|zlib1g' '$work/err'"

cp "$work/apt-get" "$work/bin/apt-get"
run cmake make zlib1g-dev
check "with apt-get: status 0" "[ $? -eq 0 ]"
check "with apt-get: make alone installed" "grep -q 'install -y -qq --no-install-recommends make\$' '$work/apt.log'"
# Every package a script asks for has its probe (a package without one would
# be taken as missing and installed again on every run).
unprobed=$(
    . "$repo/scripts/deps.sh"
    asked=$(sed -n 's/.*packages+=(\(.*\)).*/\1/p' "$repo/scripts/cross" | tr -d '"' | tr ' ' '\n' | grep -v '[$]' || true)
    for p in "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" $asked; do
        key=$p
        [[ $p == *:* ]] && key=${p%%:*}:any
        [ -n "${PROBES[$key]:-}" ] || echo "$p"
    done
)
check "every package asked for has a probe: missing for ${unprobed//$'\n'/ }" "[ -z '$unprobed' ]"
exit $failed
