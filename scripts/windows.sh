# Shared by scripts/build-windows and scripts/test-windows: where the
# cross-built Qt is cached, its sources, and the steps that lay out the
# programs with their DLLs and pack the installer.

MINGW=x86_64-w64-mingw32
LORVANE_CACHE="${LORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lorvane}"

# Source packages need deb-src entries; add them for the Debian archives
# and suites the machine already installs from.
ensure_source_index() {
    apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:' && return
    local list=/etc/apt/sources.list.d/lorvane-deb-src.sources sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' \
        'Component: main' | sort -u | while read -r uri suite; do
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$suite"
        [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
        echo
    done | $sudo tee "$list" >/dev/null
    echo "Added source entries: $list" >&2
    $sudo apt-get update -qq >&2
}

# Folders that hold the DLLs the programs may import, system ones aside.
dll_dirs() {
    local prefix="$1"
    echo "$prefix/bin"
    echo "$prefix/lib"
    dirname "$($MINGW-g++-posix -print-libgcc-file-name)"
    echo "/usr/$MINGW/lib"
}

# Every DLL the given programs and plugins load, found in dll_dirs;
# what is not found there is Windows' own.
dll_closure() {
    local prefix="$1"
    shift
    local -a dirs queue=("$@")
    mapfile -t dirs < <(dll_dirs "$prefix")
    declare -A seen=()
    while [ ${#queue[@]} -gt 0 ]; do
        local file="${queue[0]}"
        queue=("${queue[@]:1}")
        local name
        for name in $($MINGW-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -n "${seen[$name]:-}" ] && continue
            seen[$name]=1
            local d
            for d in "${dirs[@]}"; do
                if [ -f "$d/$name" ]; then
                    echo "$d/$name"
                    queue+=("$d/$name")
                    break
                fi
            done
        done
    done
}

# The Qt plugins the window needs: the Windows platform and style; tests
# also run on the offscreen platform.
QT_PLUGINS=(platforms/qwindows.dll styles/qwindowsvistastyle.dll)
QT_TEST_PLUGINS=(platforms/qoffscreen.dll)

# Puts DLLs and plugins beside the programs in DIR, so that they run there.
deploy_runtime() {
    local prefix="$1" dir="$2" p
    local -a files=()
    for p in "$dir"/*.exe; do
        [[ "$p" == *-setup.exe ]] || files+=("$p")
    done
    for p in "${QT_PLUGINS[@]}" "${QT_TEST_PLUGINS[@]}"; do
        mkdir -p "$dir/$(dirname "$p")"
        cp -u "$prefix/plugins/$p" "$dir/$p"
        files+=("$dir/$p")
    done
    dll_closure "$prefix" "${files[@]}" | while read -r dll; do cp -u "$dll" "$dir/"; done
}

# lorvane-VERSION-setup.exe in DIR: what the install rules put in bin/ (the
# GUI, the CLI, the help), exactly the DLLs and plugins the programs load,
# and the README, stripped.
build_installer() {
    local prefix="$1" dir="$2" stage="$2/installer/root/bin" p
    local version
    version="$(sed -n 's/^project(Lorvane VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
    rm -rf "$dir/installer"
    cmake --install "$dir" --prefix "$dir/installer/root" >/dev/null
    local -a files=("$stage/lorvane.exe" "$stage/lorvane-cli.exe")
    for p in "${QT_PLUGINS[@]}"; do
        mkdir -p "$stage/$(dirname "$p")"
        cp "$prefix/plugins/$p" "$stage/$p"
        files+=("$prefix/plugins/$p")
    done
    dll_closure "$prefix" "${files[@]}" | while read -r dll; do cp "$dll" "$stage/"; done
    find "$stage" -name '*.exe' -o -name '*.dll' | xargs $MINGW-strip --strip-unneeded
    cp "$ROOT/README.md" "$stage/README.md"

    # The file lists, so the uninstaller removes exactly what was installed.
    (cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$dir/installer/files.txt"
    {
        local d
        for d in $(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort); do
            echo "CreateDirectory \"\$INSTDIR\\${d//\//\\}\""
        done
        while read -r f; do
            echo "File \"/oname=${f//\//\\}\" \"$stage/$f\""
        done <"$dir/installer/files.txt"
    } >"$dir/installer/install-files.nsh"
    {
        while read -r f; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done <"$dir/installer/files.txt"
        for d in $(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r); do
            echo "RMDir \"\$INSTDIR\\${d//\//\\}\""
        done
    } >"$dir/installer/uninstall-files.nsh"
    makensis -V2 -DVERSION="$version" -DFILES="$dir/installer" -DICON="$dir/icons/lorvane.ico" \
        -DOUTFILE="$dir/lorvane-$version-setup.exe" "$ROOT/cmake/win/lorvane.nsi"
}
