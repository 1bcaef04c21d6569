#!/usr/bin/env bash
# Try Tempril without an account: starts the fake note service of the tests with a few sample notes, adds
# its account through the real authorization hand-back, puts a note link on the clipboard and opens it, so
# that the note's window shows its date and time candidates; pick one and press Save.
#
# Everything runs in a throwaway profile (HOME and the XDG folders in a temporary folder, removed at the
# end); your own profile, accounts and registrations are not touched. Needs a desktop session (X11, or
# XWayland). With xdotool and xprop it clicks through the Accounts dialog by itself, finding Tempril's windows by
# their roles whatever language file is in use, and ends saying what it waited for when a window does not come;
# without them, it tells you where to click.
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
command -v xdotool >/dev/null && command -v xprop >/dev/null && automatic=true
# How long each step of the clicking waits for the window it leads to before the demo gives up.
patience=40
# The first shown window of the running Tempril whose role matches; empty when there is none. Tempril names
# each window's role after the window (GuidInputForm is the main window, AccountListForm the Accounts dialog,
# QMessageBox a message box, SetTimestampForm… a note's window), whatever language its title is in.
window_of() {
    local window role
    for window in $(xdotool search --all --onlyvisible --pid "$tool" --name '' 2>/dev/null); do
        role=$(xprop -id "$window" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE([A-Z_]*) = "\(.*\)"$/\1/p')
        [[ $role =~ $1 ]] && { echo "$window"; return 0; }
    done
    return 0
}
# A role pattern without its anchors, for messages.
role_name() {
    local name=${1#^}
    echo "${name%\$}"
}
# Whether the window that the step waits for is there: the window of the until-role, or when that is "-",
# no longer the window that the keys went to.
reached() { # role until-role window
    if [ "$2" = - ]; then
        [ -n "$3" ] && [ -z "$(window_of "$1")" ]
    else
        [ -n "$(window_of "$2")" ]
    fi
}
# Presses the keys in the window of the role until the window of the until-role shows up (or, when it is
# "-", until the first one is gone); a window that has just opened may miss the first keys. After $patience
# seconds it gives up and says what it waited for.
press_until() { # role until-role what-it-waits-for keys...
    local role=$1 until=$2 awaited=$3 window key found=false deadline=$((SECONDS + patience))
    shift 3
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$tool" 2>/dev/null || { echo "Tempril ended while the demo waited for $awaited." >&2; exit 1; }
        window=$(window_of "$role")
        if [ -n "$window" ]; then
            found=true
            xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
            sleep 0.5
            for key in "$@"; do
                xdotool key --clearmodifiers "$key"
                sleep 0.3
            done
        fi
        for _ in $(seq 10); do
            reached "$role" "$until" "$window" && return 0
            [ "$SECONDS" -lt "$deadline" ] || break
            sleep 0.3
        done
    done
    echo "The demo gave up after waiting $patience s for $awaited." >&2
    if ! $found; then
        echo "No window of Tempril's had the role $(role_name "$role"), where the demo presses its keys." >&2
    elif [ "$until" = - ]; then
        echo "Tempril's window of the role $(role_name "$role") stayed after the keys $*." >&2
    else
        echo "No window of Tempril's had the role $(role_name "$until") after the keys $*." >&2
    fi
    exit 1
}

echo
if $automatic; then
    echo "Adding the demo account: Tools > Accounts..., Add, OK (clicked by the demo)"
    # Alt+A belongs to the "&Accounts:" label and to Add alike, and each press moves the focus to the next of
    # the two: the first may land on the account list, where Space does nothing, so the keys are sent again
    # until the box shows up. Space presses Add; Return answers OK.
    press_until '^GuidInputForm$' '^AccountListForm$' "the Accounts dialog to open after Ctrl+F11 in the main window" \
        ctrl+F11
    press_until '^AccountListForm$' '^QMessageBox$' "the box that Add in the Accounts dialog shows" alt+a space
    press_until '^QMessageBox$' - "the box that Add showed to close on Return" Return
else
    echo "In the Tempril window: Tools > Accounts..., then Add, then OK."
fi

# A person clicking by hand gets time; the demo's own clicks lead to the hand-back within seconds.
store="$XDG_DATA_HOME/Tempril2/Tempril.account"
if $automatic; then wait_steps=$((patience * 10)); else wait_steps=6000; fi
for _ in $(seq "$wait_steps"); do
    grep -q "^\[$user_id\]" "$store" 2>/dev/null && break
    kill -0 "$tool" 2>/dev/null || exit 0
    sleep 0.1
done
grep -q "^\[$user_id\]" "$store" 2>/dev/null || {
    echo "The demo gave up: the demo account did not reach Tempril's account store ($store) within" \
        "$((wait_steps / 10)) s of OK; the relay page said above whether it handed the address back." >&2
    exit 1
}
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
    press_until '^AccountListForm$' - "the Accounts dialog to close on Escape" Escape
    # The main window connects the account again once the dialog has closed.
    sleep 3
    press_until '^GuidInputForm$' '^SetTimestampForm' \
        "the note's window after Paste & Open (Return in the main window)" Return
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
