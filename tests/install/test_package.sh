#!/usr/bin/env bash
# The .deb as a user gets it: the files it installs, the packages it declares it needs, its
# desktop entry and AppStream data as the validators see them, and the unpacked program
# starting under Xvfb.   usage: test_package.sh BUILD-DIR APP-ID
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack did not make the package"; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -x "$deb" "$work/root"
root=$work/root

for file in usr/bin/paint usr/share/man/man1/paint.1.gz usr/share/man/sk/man1/paint.1.gz \
    usr/share/doc/paint/copyright \
    usr/share/doc/paint/changelog.gz usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/64x64/apps/$id.png; do
    [ -f "$root/$file" ] || fail "the package lacks $file"
done
[ -x "$root/usr/bin/paint" ] || fail "usr/bin/paint is not executable"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 fonts-dejavu-core; do
    grep -q "$package" <<<"$depends" || fail "Depends ($depends) does not name $package"
done
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "not in section graphics"
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-wayland qt6-gtk-platformtheme qt6-translations-l10n; do
    grep -q "$package" <<<"$recommends" || fail "Recommends ($recommends) does not name $package"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry rejected"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "AppStream data rejected"; }
grep -q "^Icon=$id$" "$root/usr/share/applications/$id.desktop" || fail "desktop entry names another icon"
# Docks match a window to its launcher by the window's class, which is the program's name.
grep -q "^StartupWMClass=paint$" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not name the window's class"

# The unpacked program opens its window. Its process is ended by us, waits are bounded.
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash -c '
    "$1" & pid=$!
    for _ in $(seq 100); do
        if xwininfo -root -tree | grep -q "\"Form1\""; then kill $pid; wait $pid 2>/dev/null; exit 0; fi
        sleep 0.1
    done
    kill $pid; exit 1' starter "$root/usr/bin/paint" || fail "the unpacked program showed no window"
# Debian's own checks: no error and no warning; what is left is informational (a .comment
# section that the compiler writes, and functions that the fortified C library does not cover).
lintian --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
if grep -E '^(E|W): ' "$work/lintian.log"; then fail "lintian finds errors or warnings"; fi
man -l "$root/usr/share/man/man1/paint.1.gz" >/dev/null 2>&1 || fail "the manual page does not read"
# In Slovak: the manual page as man -L sk finds it, the desktop entry's and AppStream's texts.
MANPATH="$root/usr/share/man" man -L sk paint 2>/dev/null | grep -q "malý kresliaci program" ||
    fail "man -L sk paint does not give the Slovak manual page"
grep -q "^Name\[sk\]=" "$root/usr/share/applications/$id.desktop" &&
    grep -q "^Comment\[sk\]=" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry has no Slovak name and comment"
grep -q '<summary xml:lang="sk">' "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream data has no Slovak summary"
echo "package $(basename "$deb"): files, dependencies, desktop data, lintian and start-up all good"
