# Shared by scripts/run and scripts/test: install what the build needs
# (Debian packages) and configure and build the project.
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

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

build_project() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD_DIR" --parallel
}
