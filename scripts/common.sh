# Shared by the scripts: install what the build needs (Debian packages) and
# configure and build the project.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${LORVANE_BUILD_DIR:-$ROOT/build}"
# rsvg-convert renders the icon, scdoc writes the manual pages, and the
# completion test runs under bash-completion; xxHash stamps file contents,
# CLI11 parses the command line of lorvane-cli, the tests set access control
# lists with setfacl (acl), and a test runs the code page generator (python3).
# nlohmann-json3-dev writes the JSON listings; the tests apply previews with
# patch.
PACKAGES=(g++ cmake ninja-build qt6-base-dev libqscintilla2-qt6-dev libgtest-dev libgmock-dev
    librsvg2-bin scdoc bash-completion libxxhash-dev libcli11-dev acl python3
    nlohmann-json3-dev patch)
# The Windows build and its tests (scripts/build-windows, scripts/test-windows):
# the cross compilers, wine (NSIS setups are 32-bit, hence wine32), the
# installer compiler, the host Qt tools the cross Qt runs, the help compiler,
# icotool for the program's icon, and a display with a window manager for the
# real window (xprop tells when openbox runs, ImageMagick's import takes the
# screenshot of one that fails).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 wine32:i386
    nsis dpkg-dev qt6-base-dev-tools fp-utils icoutils xvfb xauth xdotool openbox x11-utils imagemagick)

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        local p
        for p in "${missing[@]}"; do
            case "$p" in
            *:i386) dpkg --print-foreign-architectures | grep -qx i386 ||
                $sudo dpkg --add-architecture i386 ;;
            esac
        done
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_project() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD_DIR" --parallel
}
