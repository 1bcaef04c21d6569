#!/usr/bin/env bash
# Try Tempril without an account: starts the fake note service of the tests with a few sample notes, adds
# its account through the real authorization hand-back, puts a note link on the clipboard and opens it, so
# that the note's window shows its date and time candidates; pick one and press Save.
#
# Everything runs in a throwaway profile (HOME and the XDG folders in a temporary folder, removed at the
# end); your own profile, accounts and registrations are not touched. Needs a desktop session (X11, or
# XWayland). With xdotool it clicks through the Accounts dialog by itself; without, it tells you where to click.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
[ -n "${DISPLAY:-}" ] || { echo "The demo needs a desktop session (DISPLAY is not set)." >&2; exit 1; }

"$root/scripts/install-deps.sh" all
echo "Building Tempril and the fake note service (the first build takes a few minutes)"
TEMPRIL_BUILD_TARGETS="tempril tempril_register tempril_fake_service_main" \
    "$root/scripts/build.sh" "$build" -DTEMPRIL_BUILD_TESTS=ON
exe="$build/app/tempril"

work=$(mktemp -d "${TMPDIR:-/tmp}/tempril-demo-XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The fake note service over HTTPS with a throwaway certificate authority.
"$build/tests/fake/tempril_fake_service_main" "$work/tls" --demo >"$work/service.out" &
pids+=($!)
for _ in $(seq 300); do grep -qx ready "$work/service.out" 2>/dev/null && break; sleep 0.1; done
grep -qx ready "$work/service.out" || { echo "The fake note service did not start." >&2; exit 1; }
value() { sed -n "s/^$1=//p" "$work/service.out"; }
user_id=$(value userId)
IFS=, read -r -a notes <<<"$(value notes)"

# The throwaway profile. The display stays reachable: its key file is named before HOME moves.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# X11 windows, so that xdotool can click them; the desktop's own opener, reading the throwaway profile.
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
export QT_QPA_PLATFORM=xcb
# The service is reached as notes.tempril.test through itself as proxy, with its CA.
SSL_CERT_FILE=$(value ca)
https_proxy=$(value proxy)
export SSL_CERT_FILE https_proxy no_proxy=127.0.0.1,localhost
unset HTTPS_PROXY NO_PROXY

# Tempril as the handler of tempril: addresses in this profile, as scripts/run.sh makes it in yours.
"$build/app/register/tempril_register" set "$exe"

# The browser and the authorization relay page, played by a script: the relay page that the Add button
# opens has the user authorize Tempril and then sends the browser to a tempril: address whose query carries
# the result. The desktop hands that address to a second Tempril, which passes it to the running one.
handback="tempril://oauth?oauth_token=$(value token)&edam_noteStoreUrl=https://notes.tempril.test/shard/s1/notestore"
handback+="&edam_userId=$user_id&edam_shard=$(value shard)"
cat >"$work/relay-page" <<RELAY
#!/bin/sh
echo "Relay page (played by the demo): authorized, handing back to Tempril"
xdg-open '$handback' || '$exe' '$handback'
RELAY
chmod +x "$work/relay-page"
printf '[Desktop Entry]\nType=Application\nName=Relay page of the demo\nExec=%s %%u\nNoDisplay=true\n' \
    "$work/relay-page" >"$XDG_DATA_HOME/applications/tempril-demo-relay.desktop"
xdg-mime default tempril-demo-relay.desktop x-scheme-handler/https

"$exe" &
tool=$!
pids+=("$tool")

automatic=false
command -v xdotool >/dev/null && automatic=true
# The shown window of the running Tempril whose title matches; empty when there is none.
window_of() {
    xdotool search --all --onlyvisible --pid "$tool" --name "$1" 2>/dev/null | head -1
}
# Presses the keys in the window whose title matches until the window named by the last pattern shows up
# (or, when it is "-", until the first one is gone); a window that has just opened may miss the first keys.
press_until() { # window-pattern until-pattern keys...
    local pattern=$1 until=$2 window key
    shift 2
    for _ in $(seq 20); do
        window=$(window_of "$pattern")
        if [ -n "$window" ]; then
            xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
            sleep 0.5
            for key in "$@"; do
                xdotool key --clearmodifiers "$key"
                sleep 0.3
            done
        fi
        for _ in $(seq 10); do
            if [ "$until" = - ]; then
                [ -n "$window" ] && [ -z "$(window_of "$pattern")" ] && return 0
            else
                [ -n "$(window_of "$until")" ] && return 0
            fi
            sleep 0.3
        done
    done
    echo "Tempril did not react to the demo's clicks; please click on as told below." >&2
    return 1
}

echo
if $automatic; then
    echo "Adding the demo account: Tools > Accounts..., Add, OK (clicked by the demo)"
    # Alt+A belongs to the "&Accounts:" label and to Add alike, and each press moves the focus to the next of
    # the two: the first may land on the account list, where Space does nothing, so the keys are sent again
    # until the box shows up. Space presses Add; Return answers OK.
    press_until '^Tempril' '^Accounts' ctrl+F11 && press_until '^Accounts' '^Information' alt+a space &&
        press_until '^Information' - Return || automatic=false
fi
if ! $automatic; then
    echo "In the Tempril window: Tools > Accounts..., then Add, then OK."
fi

store="$XDG_DATA_HOME/Tempril2/Tempril.account"
for _ in $(seq 6000); do
    grep -q "^\[$user_id\]" "$store" 2>/dev/null && break
    kill -0 "$tool" 2>/dev/null || exit 0
    sleep 0.1
done
grep -q "^\[$user_id\]" "$store" 2>/dev/null || { echo "The account was not added." >&2; exit 1; }
echo "The demo account is added."

web_link() { echo "https://www.evernote.com/shard/s1/nl/$user_id/$1/"; }
link=$(web_link "${notes[0]}")
if command -v xclip >/dev/null; then
    printf '%s' "$link" | xclip -selection clipboard -quiet 2>/dev/null &
    pids+=($!)
    clipboard="is on the clipboard"
else
    clipboard="is below; copy it"
fi
if $automatic; then
    press_until '^Accounts' - Escape
    # The main window connects the account again once the dialog has closed.
    sleep 3
    press_until '^Tempril' "^$(value title)" Return
    echo "Opened with Paste & Open: $link"
else
    echo "Close the Accounts dialog; a note link $clipboard: press Paste & Open."
    echo "  $link"
fi
cat <<EOF

The note's window lists the date and time candidates found in its attachments. Pick one (or type a time)
and press Save: the note service reports below what it saved. More notes to try:
  $(web_link "${notes[1]}")
  evernote:///view/$user_id/s1/${notes[2]}/${notes[2]}/
Close Tempril to end the demo.
EOF
wait "$tool" || true
