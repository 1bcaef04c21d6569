#!/usr/bin/env bash
# Usage: install_and_open.sh BUILD-DIR
# For a prefix without and one with a blank: installs the build there, registers the installed entry as the
# default handler of tempril: in a throwaway home (update-desktop-database, xdg-mime default), replaces the
# installed executable by a double that records its arguments, and checks that xdg-open, gio open and
# gio launch hand it the address as its one argument. Also checks the entry, the icon and a staged (DESTDIR)
# installation, and that uninstalling as README.md says, after scripts/run.sh's registration alone and after
# an installation into ~/.local, leaves exactly what README.md says stays.
set -euo pipefail
build=$1
for tool in desktop-file-validate update-desktop-database xdg-mime xdg-open gio; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tempril-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

address='tempril://oauth?oauth_token=S=s1:U=1:E=2&edam_noteStoreUrl=https://h/shard/s1/notestore&edam_userId=1'

# Waits up to 10 s for the double's record and compares it with the address alone.
expect_delivery() {
    local how=$1 record=$2
    for _ in $(seq 100); do
        [ -s "$record" ] && break
        sleep 0.1
    done
    if [ ! -s "$record" ]; then
        fail "$how: the installed executable was not started"
        return
    fi
    sleep 0.2
    local expected
    expected=$(printf 'argc=1\n%s' "$address")
    [ "$(cat "$record")" = "$expected" ] || fail "$how: it got $(cat "$record")"
    rm -f "$record"
}

try_prefix() {
    local prefix=$1
    echo "== prefix '$prefix'"
    # One component, so that the install manifest of a real installation from this build stays as it is.
    cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
    local entry="$prefix/share/applications/tempril.desktop"
    [ -x "$prefix/bin/tempril" ] || fail "no executable in $prefix/bin"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/tempril.svg" ] || fail "no icon"
    desktop-file-validate "$entry" || fail "the entry does not validate"
    grep -qx 'Icon=tempril' "$entry" || fail "the entry names no icon"
    grep -qx 'MimeType=x-scheme-handler/tempril;' "$entry" || fail "the entry handles no tempril: addresses"
    echo "   $(grep '^Exec=' "$entry")"

    # The double stands where the entry points, so the check proves the entry names the installed path.
    local record="$work/record"
    cat >"$prefix/bin/tempril" <<DOUBLE
#!/bin/sh
{ printf 'argc=%s' "\$#"; for a in "\$@"; do printf '\n%s' "\$a"; done; } >"$record.tmp"
mv "$record.tmp" "$record"
DOUBLE
    chmod +x "$prefix/bin/tempril"

    local home="$work/home"
    rm -rf "$home"
    mkdir -p "$home/config" "$home/data"
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    export XDG_DATA_DIRS="$prefix/share:/usr/share"
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
    update-desktop-database "$prefix/share/applications"
    xdg-mime default tempril.desktop x-scheme-handler/tempril
    local handlers
    handlers=$(gio mime x-scheme-handler/tempril 2>&1)
    grep -q ': tempril.desktop$' <<<"$handlers" || fail "not the default handler for gio: $handlers"

    gio open "$address" || fail "gio open failed"
    expect_delivery "gio open" "$record"
    gio launch "$entry" "$address" || fail "gio launch failed"
    expect_delivery "gio launch" "$record"
    # xdg-open of a desktop that it does not know reads the entry itself, and it cannot read a quoted
    # command: the plain prefix only. On a known desktop it calls that desktop's opener (GNOME: gio open).
    if [[ "$prefix" != *" "* ]]; then
        # (Its own lookup of the default splits XDG_DATA_DIRS at blanks too.)
        [ "$(xdg-mime query default x-scheme-handler/tempril)" = tempril.desktop ] || fail "not the default handler"
        DISPLAY=:tempril-none xdg-open "$address" || fail "xdg-open failed"
        expect_delivery "xdg-open" "$record"
    fi
    XDG_CURRENT_DESKTOP=GNOME xdg-open "$address" || fail "xdg-open on GNOME failed"
    expect_delivery "xdg-open on GNOME" "$record"
}

try_prefix "$work/plain"
try_prefix "$work/my apps"

echo "== staged installation"
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/tempril --component Unspecified >/dev/null
grep -qx 'Exec=/opt/tempril/bin/tempril %u' "$work/stage/opt/tempril/share/applications/tempril.desktop" ||
    fail "the staged entry does not name the final path"

# Starts the executable (offscreen) and ends it once it has made its profile folder and its lock.
run_once() {
    local executable=$1 locks tool
    locks=$(find "$XDG_RUNTIME_DIR" -name '*.mutex' 2>/dev/null | wc -l)
    QT_QPA_PLATFORM=offscreen "$executable" >/dev/null 2>&1 &
    tool=$!
    for _ in $(seq 200); do
        [ -d "$HOME/.local/share/Tempril2" ] &&
            [ "$(find "$XDG_RUNTIME_DIR" -name '*.mutex' 2>/dev/null | wc -l)" -gt "$locks" ] && break
        sleep 0.1
    done
    kill "$tool"
    wait "$tool" 2>/dev/null || true
}

# What is left in the home and the runtime folder, compared with what README.md's "Uninstalling" says stays.
expect_left() {
    local how=$1 expected=$2 left
    left=$(cd "$work" && find home runtime | sort)
    [ "$left" = "$expected" ] || fail "$how: left $(tr '\n' ' ' <<<"$left"), not $(tr '\n' ' ' <<<"$expected")"
}

# A throwaway home with the XDG folders at their defaults, where Tempril has been registered by
# scripts/run.sh's road (and, with a prefix, installed into ~/.local and made the default handler as
# README.md says) and has run.
fresh_home() {
    rm -rf "${work:?}/home" "${work:?}/runtime"
    mkdir "$work/home"
    mkdir -m 0700 "$work/runtime"
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_DIRS=/usr/share
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
}

echo "== uninstalling as README.md says, after scripts/run.sh"
fresh_home
"$build/app/register/tempril_register" set "$build/app/tempril"
run_once "$build/app/tempril"
# Steps 3 to 5.
"$build/app/register/tempril_register" erase
rm -r "${XDG_DATA_HOME:-$HOME/.local/share}/Tempril2"
rm -r "$XDG_RUNTIME_DIR/tempril"
expect_left "after scripts/run.sh" "$(printf '%s\n' home home/.config home/.local home/.local/share runtime)"

echo "== uninstalling as README.md says, after an installation into ~/.local"
fresh_home
PREFIX=$HOME/.local
cmake --install "$build" --prefix "$PREFIX" --component Unspecified >/dev/null
xdg-mime default tempril.desktop x-scheme-handler/tempril
cp "$PREFIX/share/tempril/lang/ja/tempril.lang" "$PREFIX/bin/"
run_once "$PREFIX/bin/tempril"
"$build/app/register/tempril_register" set "$build/app/tempril"
run_once "$build/app/tempril"
[ -s "$PREFIX/share/applications/mimeinfo.cache" ] || fail "the installation made no handler cache"
# Step 1.
rm "$PREFIX/bin/tempril" "$PREFIX/share/applications/tempril.desktop" \
    "$PREFIX/share/icons/hicolor/scalable/apps/tempril.svg" "$PREFIX/share/tempril/lang/ja/tempril.lang"
rmdir "$PREFIX/share/tempril/lang/ja" "$PREFIX/share/tempril/lang" "$PREFIX/share/tempril"
rm -f "$PREFIX/bin/tempril.lang"
# Step 2.
update-desktop-database "$PREFIX/share/applications"
grep -qvx '\[MIME Cache\]' "$PREFIX/share/applications/mimeinfo.cache" ||
    rm "$PREFIX/share/applications/mimeinfo.cache"
rmdir --ignore-fail-on-non-empty "$PREFIX/share/applications" "$PREFIX/share/icons/hicolor/scalable/apps" \
    "$PREFIX/share/icons/hicolor/scalable" "$PREFIX/share/icons/hicolor" "$PREFIX/share/icons"
# Steps 3 to 5.
"$build/app/register/tempril_register" erase
rm -r "${XDG_DATA_HOME:-$HOME/.local/share}/Tempril2"
rm -r "$XDG_RUNTIME_DIR/tempril"
expect_left "after an installation" \
    "$(printf '%s\n' home home/.config home/.local home/.local/bin home/.local/share runtime)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all delivered"
