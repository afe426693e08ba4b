#!/usr/bin/env bash
# The installed tree as a user gets it: `cmake --install` into a scratch
# DESTDIR, then veltconfig, veltctl and veltsim started from there, far from
# the build folder: pictures, alarm sound and sound module found; the menu
# entry valid and its command working in the per-user folder; the manual pages
# readable.
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/veltconfig-install-XXXXXX)
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
usr=$work/root/usr

# The files, where a Debian system looks for them.
for f in bin/veltconfig bin/veltctl bin/veltsim lib/veltconfig/libveltsound.so lib/veltconfig/libveltcharts.so \
         share/veltconfig/Alarm1.wav share/veltconfig/image/28flag_czech.bmp \
         share/applications/veltconfig.desktop \
         share/man/man1/veltconfig.1.gz share/man/man1/veltctl.1.gz share/man/man1/veltsim.1.gz \
         share/bash-completion/completions/veltctl; do
  [ -f "$usr/$f" ] || fail "not installed: $f"
done
for n in 16 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${n}x${n}/apps/veltconfig.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null || python3 -c '
import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]), end="")' "$icon")" = "${n}x${n}" ] \
    || fail "icon $icon is not ${n}x${n}"
done
# Nothing of the build or the tests comes along.
extra=$(cd "$work/root" && find . -type f | grep -vE '^\./usr/(bin/velt(config|ctl|sim)|lib/veltconfig/libvelt(sound|charts)\.so|share/(veltconfig/|icons/hicolor/|applications/veltconfig\.desktop|man/man1/velt(config|ctl|sim)\.1\.gz|doc/veltconfig/(copyright|changelog\.gz)|lintian/overrides/veltconfig|bash-completion/completions/veltctl))' || true)
[ -z "$extra" ] || fail "installed but not expected: $extra"

# The menu entry.
desktop-file-validate "$usr/share/applications/veltconfig.desktop" || fail "the menu entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/veltconfig.desktop")
[ "$(grep -c '^Icon=veltconfig$' "$usr/share/applications/veltconfig.desktop")" = 1 ] || fail "no icon in the entry"

# The bash completion offers the commands, set's keys and the listed ports.
if [ -f /usr/share/bash-completion/bash_completion ]; then
  complete_words() {
    VELTCONFIG_PORTS="COM4=/dev/null" PATH="$usr/bin:$PATH" bash -c '
      . /usr/share/bash-completion/bash_completion
      . "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _veltctl veltctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$usr/share/bash-completion/completions/veltctl" "$@"
  }
  [ "$(complete_words veltctl re | sort)" = "$(printf 'report\nrestore')" ] || fail "completion of commands: $(complete_words veltctl re)"
  [ "$(complete_words veltctl set COM4 1 th)" = threshold ] || fail "completion of set's keys"
  [ "$(complete_words veltctl status C)" = COM4 ] || fail "completion of ports: $(complete_words veltctl status C)"
  [ "$(complete_words veltctl set COM4 1 mode a)" = align ] || fail "completion of modes"
fi

# The manual pages render without warnings.
for page in veltconfig veltctl veltsim; do
  out=$(zcat "$usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww 2>&1 >/dev/null) || fail "$page.1 does not render"
  [ -z "$out" ] || fail "$page.1: $out"
done

export QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME VELTCONFIG_PORTS

# Started from a terminal elsewhere: everything is found in the installed tree.
mkdir "$work/terminal"
report=$(cd "$work/terminal" && "$usr/bin/veltconfig" --check-install) || fail "files missing: $report"
grep -qxF "sound module	libveltsound.so	$usr/lib/veltconfig/libveltsound.so" <<<"$report" \
  || fail "sound module not from the installed tree: $report"
grep -qxF "chart module	libveltcharts.so	$usr/lib/veltconfig/libveltcharts.so" <<<"$report" \
  || fail "chart module not from the installed tree: $report"
grep -qxF "sound	Alarm1.wav	$usr/share/veltconfig/Alarm1.wav" <<<"$report" || fail "alarm sound: $report"
grep -qxF "picture	image/28flag_czech.bmp	$usr/share/veltconfig/image/28flag_czech.bmp" <<<"$report" \
  || fail "flags: $report"
[ "$(grep -c "^picture	.*	$usr/share/veltconfig/image/" <<<"$report")" -ge 25 ] || fail "pictures: $report"
grep -qxF "settings	Settings.ini	$work/terminal/Settings.ini" <<<"$report" || fail "settings: $report"

# A real start from a terminal keeps Settings.ini in the current directory.
shown=$(cd "$work/terminal" && VELTCONFIG_QUIT_WHEN_SHOWN=1 "$usr/bin/veltconfig" 2>/dev/null)
[ "$shown" = shown ] || fail "the window did not start from a terminal"
[ -f "$work/terminal/Settings.ini" ] || fail "no Settings.ini in the current directory"

# The menu entry's command runs in the per-user folder: $XDG_DATA_HOME/veltconfig ...
mkdir -p "$work/menu" "$work/home"
shown=$(cd "$work/menu" && PATH="$usr/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/data" \
        VELTCONFIG_QUIT_WHEN_SHOWN=1 sh -c "$exec_line" 2>/dev/null)
[ "$shown" = shown ] || fail "the menu entry's command ($exec_line) did not start the window"
[ -f "$work/data/veltconfig/Settings.ini" ] || fail "no Settings.ini in \$XDG_DATA_HOME/veltconfig"
[ ! -e "$work/menu/Settings.ini" ] || fail "the menu start wrote into the current directory"
# ... else ~/.local/share/veltconfig, made on the first start ...
menu_start() {
  (cd "$work/menu" && PATH="$usr/bin:$PATH" HOME="$work/home" VELTCONFIG_QUIT_WHEN_SHOWN=1 sh -c "$exec_line" 2>/dev/null)
}
[ "$(menu_start)" = shown ] || fail "the menu entry did not start without XDG_DATA_HOME"
settings=$work/home/.local/share/veltconfig/Settings.ini
[ -f "$settings" ] || fail "no Settings.ini in ~/.local/share/veltconfig"
# ... and read there on the next start: it writes the search-dialog key again
# ("00" becomes "0"), so no dialog stops this unattended start.
printf '[\xd0\xa4\xd0\xbe\xd1\x80\xd0\xbc\xd0\xb0]\n\xd0\xa2\xd0\xb8\xd0\xbf = 00\n' >> "$settings"
[ "$(menu_start)" = shown ] || fail "the second start from the menu did not show the window"
grep -qx $'\xd0\xa2\xd0\xb8\xd0\xbf = 0' "$settings" || fail "the second start did not use $settings: $(cat "$settings")"
report=$(cd / && HOME="$work/home" "$usr/bin/veltconfig" --user-folder --check-install) || fail "$report"
grep -qxF "settings	Settings.ini	$work/home/.local/share/veltconfig/Settings.ini" <<<"$report" || fail "$report"
# A folder that cannot be made is an error, not a start somewhere else.
touch "$work/blocked"
if HOME=/ XDG_DATA_HOME="$work/blocked" "$usr/bin/veltconfig" --user-folder --check-install >/dev/null 2>&1; then
  fail "started although the per-user folder could not be made"
fi

# veltsim and veltctl from the installed tree talk to each other.
coproc SIM { exec "$usr/bin/veltsim" --quiet --sensor "3 42"; }
sim_pid=$SIM_PID
read -r -t 10 -u "${SIM[0]}" pty || fail "veltsim printed no device"
out=$(VELTCONFIG_PORTS="COM1=$pty" "$usr/bin/veltctl" identify COM1 3 --baud 1200) || fail "veltctl identify failed"
[ "$out" = $'typeCode=42\nmodel=TORVAN-A100\nknown=1' ] || fail "veltctl identify printed: $out"
out=$(VELTCONFIG_PORTS="COM1=$pty" "$usr/bin/veltctl" ports --check) || fail "veltctl ports --check failed"
[ "$out" = "COM1	$pty	-	ok" ] || fail "veltctl ports --check printed: $out"
echo "installed tree ok"
