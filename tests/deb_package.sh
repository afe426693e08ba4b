#!/usr/bin/env bash
# The Debian package: built by cpack from the build folder into a scratch
# folder; its file list and its dependencies (from the shared libraries).
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/veltconfig-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/veltconfig_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no veltconfig_*.deb in $(ls "$work")"
deb=${debs[0]}
[[ $(basename "$deb") =~ ^veltconfig_[0-9.]+_amd64\.deb$|^veltconfig_[0-9.]+_[a-z0-9]+\.deb$ ]] || fail "odd name $deb"

listing=$(dpkg-deb -c "$deb")
files=$(awk '{print $6}' <<<"$listing" | sed 's|^\./|/|' | grep -v '/$' | sort)
for f in /usr/bin/veltconfig /usr/bin/veltctl /usr/bin/veltsim /usr/lib/veltconfig/libveltsound.so /usr/lib/veltconfig/libveltcharts.so \
         /usr/share/veltconfig/Alarm1.wav /usr/share/veltconfig/image/28flag_great_britain.bmp \
         /usr/share/veltconfig/image/28music_on.bmp /usr/share/applications/veltconfig.desktop \
         /usr/share/icons/hicolor/48x48/apps/veltconfig.png /usr/share/icons/hicolor/256x256/apps/veltconfig.png \
         /usr/share/man/man1/veltctl.1.gz /usr/share/man/man1/veltsim.1.gz /usr/share/man/man1/veltconfig.1.gz \
         /usr/share/doc/veltconfig/copyright /usr/share/doc/veltconfig/changelog.gz \
         /usr/share/lintian/overrides/veltconfig; do
  grep -qxF "$f" <<<"$files" || fail "$f is not in the package: $files"
done
unexpected=$(grep -vE '^/usr/(bin/velt(config|ctl|sim)|lib/veltconfig/libvelt(sound|charts)\.so|share/(veltconfig/(Alarm1\.wav|image/[a-z0-9_]+\.bmp)|icons/hicolor/[0-9]+x[0-9]+/apps/veltconfig\.png|applications/veltconfig\.desktop|man/man1/velt(config|ctl|sim)\.1\.gz|doc/veltconfig/(copyright|changelog\.gz)|lintian/overrides/veltconfig|bash-completion/completions/veltctl))$' <<<"$files" || true)
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"
# Executables and the module keep their modes; nothing belongs to the builder.
awk '$2 != "root/root" {print; bad=1} END {exit bad}' <<<"$listing" || fail "files not owned by root"
grep -q '^-rwxr-xr-x .* \./usr/bin/veltconfig$' <<<"$listing" || fail "veltconfig is not executable"

fields=$(dpkg-deb -f "$deb" Package Version Architecture Depends Section Maintainer Description)
grep -qx 'Package: veltconfig' <<<"$fields" || fail "$fields"
grep -q ';' <<<"$fields" && fail "stray list separators in the control fields: $fields"
depends=$(dpkg-deb -f "$deb" Depends)
# What the programs and the sound module link, with versions from the shlibs files.
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for lib in libc6 libstdc++6 libgcc-s1 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q '(>= ' <<<"$depends" || fail "Depends carries no versions: $depends"
# Debian's own checker: no error and no warning. What the package asks it to
# overlook stands in its overrides file, each with its reason.
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian failed"; }
if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
# The overrides are used (else they hide nothing and should go).
grep -q 'unused-override' "$work/lintian.log" && fail "$(cat "$work/lintian.log")"
# The changelog's newest entry is this version.
version=$(dpkg-deb -f "$deb" Version)
first=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/veltconfig/changelog.gz | zcat | head -1)
[[ $first == "veltconfig ($version) "* ]] || fail "the changelog starts with: $first"
echo "package ok: $(basename "$deb")"
echo "Depends: $depends"
