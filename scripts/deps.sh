# Sourced by the other scripts (. scripts/deps.sh): the Debian packages the
# builds need, how to see that each is there, install_missing, and build_lock.

# What shows that a package is there, without asking the package manager:
# "command NAME" (on the PATH), "header PATH" (under an include folder),
# "pc MODULE" (pkg-config --exists), "lib FILE" (under /usr/lib/TRIPLET, for
# another architecture's PACKAGE:ARCH), "file PATH" (that very file);
# alternatives separated by " | ".
declare -A PROBES=(
    [g++]="command g++" [cmake]="command cmake" [make]="command make" [pkg-config]="command pkg-config"
    [python3]="command python3" [libsdl2-dev]="pc sdl2 | header SDL2/SDL.h" [zlib1g-dev]="header zlib.h"
    [libgif-dev]="header gif_lib.h" [libpng-dev]="header png.h" [libgtest-dev]="header gtest/gtest.h"
    [libbenchmark-dev]="header benchmark/benchmark.h" [libx11-dev]="header X11/Xlib.h" [xvfb]="command Xvfb"
    [x11-apps]="command xwd" [x11-utils]="command xwininfo" [xdotool]="command xdotool" [xauth]="command xauth" [chromium]="command chromium"
    [npm]="command npm" [emscripten]="command emcc" [clang]="command clang++"
    [libc++-dev]="header c++/v1/vector" [libc++abi-dev]="header c++/v1/cxxabi.h" [qemu-user]="command qemu-aarch64"
    [g++-aarch64-linux-gnu]="command aarch64-linux-gnu-g++" [g++-i686-linux-gnu]="command i686-linux-gnu-g++"
    [g++-s390x-linux-gnu]="command s390x-linux-gnu-g++" [libchafa-dev]="pc chafa | header chafa/chafa.h"
    [tmux]="command tmux" [xterm]="command xterm"
    [g++-mingw-w64-x86-64-posix]="command x86_64-w64-mingw32-g++-posix"
    [libz-mingw-w64-dev]="file /usr/x86_64-w64-mingw32/include/zlib.h" [wine64]="file /usr/lib/wine/wine64"
    [zlib1g-dev:any]="lib libz.a" [libgif-dev:any]="lib libgif.a" [libpng-dev:any]="lib libpng.a"
    [libgtest-dev:any]="lib libgtest.a"
)
declare -A TRIPLETS=([arm64]=aarch64-linux-gnu [i386]=i386-linux-gnu [s390x]=s390x-linux-gnu)

# Usage: present PACKAGE   succeeds when the package's probe finds it.
present() {
    local package=$1 arch="" probe
    if [[ $package == *:* ]]; then
        arch=${package#*:}
        package=${package%%:*}:any
    fi
    probe=${PROBES[$package]:-}
    if [ -z "$probe" ]; then
        echo "scripts/deps.sh: no probe for $1" >&2
        return 1
    fi
    local alternative kind what dir
    IFS='|' read -ra alternatives <<<"$probe"
    for alternative in "${alternatives[@]}"; do
        read -r kind what <<<"$alternative"
        case $kind in
            command) command -v "$what" >/dev/null 2>&1 && return 0 ;;
            pc) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$what" && return 0 ;;
            header)
                for dir in /usr/include /usr/local/include /usr/include/*-linux-gnu*; do
                    [ -e "$dir/$what" ] && return 0
                done ;;
            lib) [ -e "/usr/lib/${TRIPLETS[$arch]:-$arch}/$what" ] && return 0 ;;
            file) [ -e "$what" ] && return 0 ;;
        esac
    done
    return 1
}

# What to run by hand when a package is missing and cannot be installed:
# each script sets it to its own commands.
MANUAL_COMMANDS=${MANUAL_COMMANDS:-"cmake --preset release && cmake --build --preset release"}

# Usage: install_missing PACKAGE...   installs those that are missing, with
# apt-get (through sudo when not root). Nothing missing: no apt-get at all.
# Something missing and no apt-get: one line naming it, status 1.
install_missing() {
    local missing=() p
    for p in "$@"; do
        present "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "scripts/$(basename "$0"): missing ${missing[*]}, and no apt-get to install them; install them (or what gives them on this system) and run: $MANUAL_COMMANDS" >&2
        return 1
    fi
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Usage: build_lock COMMAND [ARGUMENTS...]
# Runs the command (a function of the script, typically its install, configure
# and build) holding the lock build/.lock of this repository, so that scripts
# started at the same time wait for each other's build instead of breaking
# it. Its status is the command's. The lock ends with the command: a program
# started afterwards does not hold it.
build_lock() {
    local build_dir
    build_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build"
    mkdir -p "$build_dir"
    (
        if ! flock -n 9; then
            echo "Waiting for another script's build in $build_dir" >&2
            flock 9
        fi
        "$@"
    ) 9>"$build_dir/.lock"
}

# The libraries and programs; the tests add their own (the picture readers
# among them).
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev zlib1g-dev libchafa-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libgif-dev libpng-dev libx11-dev xvfb x11-apps xdotool xauth tmux xterm)
# The Windows build (cmake/toolchains/mingw-w64-x86_64.cmake) and wine to run it (scripts/cross windows).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64)

# Run rather than sourced: it only answers what it is.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-} in
        --help|-h|"")
            echo "Usage: . scripts/deps.sh   (sourced by scripts/run, scripts/test, scripts/web and scripts/golden;"
            echo "defines present, install_missing, build_lock, BUILD_PACKAGES, TEST_PACKAGES and WINDOWS_PACKAGES; it does nothing when run)"
            exit 0 ;;
        *) echo "scripts/deps.sh: unknown argument \"$1\"; it is sourced, not run (see scripts/deps.sh --help)" >&2; exit 2 ;;
    esac
fi
