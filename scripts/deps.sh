# Sourced by the other scripts (. scripts/deps.sh): the Debian packages the
# builds need, install_missing, and build_lock.

# Usage: install_missing PACKAGE...   installs those that are missing.
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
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

BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev zlib1g-dev libgif-dev libpng-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libx11-dev xvfb x11-apps xdotool xauth)
# The Windows build (cmake/toolchains/mingw-w64-x86_64.cmake) and wine to run it (scripts/cross windows).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64)

# Run rather than sourced: it only answers what it is.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    case ${1:-} in
        --help|-h|"")
            echo "Usage: . scripts/deps.sh   (sourced by scripts/run, scripts/test, scripts/web and scripts/golden;"
            echo "defines install_missing, build_lock, BUILD_PACKAGES, TEST_PACKAGES and WINDOWS_PACKAGES; it does nothing when run)"
            exit 0 ;;
        *) echo "scripts/deps.sh: unknown argument \"$1\"; it is sourced, not run (see scripts/deps.sh --help)" >&2; exit 2 ;;
    esac
fi
