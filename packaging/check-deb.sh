#!/usr/bin/env bash
# Installs the package on a clean Debian 12 root and starts the installed console there, as a
# normal user, on the simulated processor under Xvfb; a screenshot shows what it drew.
#
#   packaging/check-deb.sh build/mvt330_<version>_<arch>.deb [ROOT] [DISPLAY_NUMBER]
#
# Runs as root on a Debian machine with debootstrap, Xvfb, xdotool, x11-apps and imagemagick
# (desktop-file-utils and appstream validate the desktop entry and the metainfo when present).
# ROOT (default /tmp/deb-root) is made with `debootstrap --variant=minbase bookworm` when it does
# not exist yet; an existing ROOT should be a fresh one. The console inside uses the host's Xvfb
# on DISPLAY_NUMBER (default 15, started when it is not running) through a bind mount of
# /tmp/.X11-unix. The screenshot is written to ROOT.png. Slow (minutes): not part of the tests.
set -euo pipefail

deb=$(realpath "${1:?usage: check-deb.sh PACKAGE.deb [ROOT] [DISPLAY_NUMBER]}")
root=${2:-/tmp/deb-root}
display=:${3:-15}
user=tuner

step() { printf '\n== %s\n' "$*"; }

step "the desktop entry and the metainfo of the package, validated"
files=$(mktemp -d)
dpkg-deb -x "$deb" "$files"
for check in "desktop-file-validate $files/usr/share/applications/*.desktop" \
             "appstreamcli validate --no-net $files/usr/share/metainfo/*.metainfo.xml"; do
  if command -v "${check%% *}" >/dev/null; then
    $check && echo "${check%% *}: valid"
  else
    echo "${check%% *} is not installed (desktop-file-utils, appstream): not checked"
  fi
done
rm -rf "$files"

if [ ! -d "$root/etc" ]; then
  step "debootstrap --variant=minbase bookworm $root"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi

mounted=()
cleanup() {
  [ -n "${console_pid:-}" ] && kill "$console_pid" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || true; done
}
trap cleanup EXIT
bind() {
  mkdir -p "$root$1"
  if ! mountpoint -q "$root$1"; then
    mount --bind "$1" "$root$1"
    mounted+=("$root$1")
  fi
}
if ! mountpoint -q "$root/proc"; then
  mount -t proc proc "$root/proc"
  mounted+=("$root/proc")
fi
bind /dev
bind /dev/pts
bind /tmp/.X11-unix
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

step "apt-get install ./$(basename "$deb") on a clean root"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" |
  grep -E '^(The following NEW|Setting up mvt330|[0-9]+ upgraded)'

step "what the package installed"
in_root dpkg-query -W -f='${Package} ${Version} ${Architecture}\nDepends: ${Depends}\n' mvt330
in_root dpkg -L mvt330 | grep -E '^/usr/(bin|lib/udev|share/(applications|metainfo|man|icons))/.*[^/]$' | sort

step "mvt330 --version; the tools' --version, without a display"
in_root mvt330 --version
for tool in mvt330-sim mvt330-preset mvt330-update-sign; do in_root "$tool" --version; done
in_root mvt330 --bogus && exit 1 || echo "mvt330 --bogus: exit code $?"

step "the installed console on the simulated processor, as user $user, working directory /"
xdpyinfo -display "$display" >/dev/null 2>&1 || {
  Xvfb "$display" -screen 0 1400x800x24 -nolisten tcp >/dev/null 2>&1 &
  sleep 2
}
in_root id "$user" >/dev/null 2>&1 || in_root useradd --create-home "$user"
# Simplified Chinese, kept where the console looks when the working directory holds no settings:
# the texts need the CJK fonts the package depends on.
store="/home/$user/.local/share/mvt330/CP950"
in_root rm -rf "/home/$user/.local/share/mvt330" "/tmp/runtime-$user"
chroot --userspec="$user:$user" "$root" sh -c "mkdir -p $store && printf '[CP950]\r\nLanguage=0\r\n' >$store/Language.ini &&
  mkdir -m 700 /tmp/runtime-$user"
chroot --userspec="$user:$user" "$root" env -i PATH=/usr/bin:/bin HOME="/home/$user" LANG=C.UTF-8 \
  DISPLAY="$display" XDG_RUNTIME_DIR="/tmp/runtime-$user" sh -c 'cd / && exec mvt330 --simulator' \
  >"$root.console.log" 2>&1 &
console_pid=$!
window=""
for _ in $(seq 100); do
  window=$(DISPLAY=$display xdotool search --onlyvisible --name 'MVT330|DSP' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window of the console appeared"; cat "$root.console.log"; exit 1; }
sleep 3 # connecting to the simulated processor and reading it
kill -0 "$console_pid" || { echo "the console ended"; cat "$root.console.log"; exit 1; }
xwd -display "$display" -id "$window" | convert-im6.q16 xwd:- "$root.png"
echo "window $window: $(DISPLAY=$display xdotool getwindowname "$window"), screenshot $root.png"

step "a setting written by the installed console: the language, chosen in the System dialog"
# "Option" at the title strip's right end opens the System dialog; its language list sits at
# (145, 201). The working directory / refuses the file, so the console keeps it in the store.
DISPLAY=$display xdotool mousemove --window "$window" 1064 16 click 1
dialog=""
for _ in $(seq 50); do
  dialog=$(DISPLAY=$display xdotool search --onlyvisible --pid "$console_pid" 2>/dev/null | grep -vx "$window" | head -1 || true)
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || { echo "the System dialog did not open"; exit 1; }
DISPLAY=$display xdotool mousemove --window "$dialog" 145 201 click 1
sleep 1
DISPLAY=$display xdotool key Down
sleep 0.5
DISPLAY=$display xdotool key Return
sleep 1
kill "$console_pid"
wait "$console_pid" || true
console_pid=""
echo "console output:"
sed 's/^/  /' "$root.console.log"
echo "the console's files in the user's data folder:"
in_root find "/home/$user/.local/share/mvt330" -type f
in_root cat "$store/Language.ini"
echo
in_root grep -qx $'Language=1\r' "$store/Language.ini" || { echo "the language was not kept"; exit 1; }
[ ! -e "$root/Language.ini" ] || { echo "a Language.ini appeared in /"; exit 1; }
