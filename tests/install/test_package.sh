#!/usr/bin/env bash
# The .deb as a newcomer makes it and a user gets it. It is made as the README says (the build
# of scripts/run, then cpack in its build folder), in two clones of the source that differ as
# two builders do, and must be the same bytes from both; then the files it installs, the
# packages it declares it needs, its desktop entry and AppStream data as the validators see
# them, and the unpacked program starting under Xvfb.   usage: test_package.sh APP-ID
set -euo pipefail
id=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# KEEP_WORK=1 keeps the clones, their builds and logs (in the folder mktemp made) to look at.
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The source as it stands, with what is not committed yet: a clone of the last commit, and the
# working tree's files committed over it (at the last commit's time) where they differ.
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || fail "$source is not a git checkout"
a=$work/a/paint
git clone -q "$source" "$a"
git -C "$a" --work-tree="$source" add -A
if ! git -C "$a" diff --cached --quiet; then
    date=$(git -C "$source" log -1 --format=%cI)
    GIT_AUTHOR_DATE=$date GIT_COMMITTER_DATE=$date git -C "$a" -c user.name=paint \
        -c user.email=paint@paint.sk commit -q -m "The working tree"
fi
git -C "$a" reset -q --hard
# The second builder's: another folder, of another length, cloned with another umask, its files
# dated a day and seven hours earlier, built in another time zone, locale, home and number of
# cores, as reprotest (reproducible-builds.org) varies them.
b=$work/another/folder/paint-clone
(umask 0002 && git clone -q "$a" "$b")
earlier=$(($(date +%s) - 111600))
find "$b" -path "$b/.git" -prune -o -exec touch -h -d "@$earlier" {} +

# scripts/run's build (of the program alone), then `cd build && cpack`, as the README has it.
# Any SOURCE_DATE_EPOCH of the caller's is left out: the package takes the last commit's time.
make_package() { # CLONE UMASK ENVIRONMENT...
    local clone=$1 mask=$2
    shift 2
    (
        umask "$mask"
        cd "$clone"
        env -u SOURCE_DATE_EPOCH -u LANG -u LANGUAGE -u LC_ALL "$@" HOME="$clone.home" \
            bash -c 'mkdir -p "$HOME" && source scripts/common.sh && build build paint' \
            >"$clone.log" 2>&1 || { cat "$clone.log"; fail "the build in $clone failed"; }
        cd build
        env -u SOURCE_DATE_EPOCH -u LANG -u LANGUAGE -u LC_ALL "$@" HOME="$clone.home" cpack \
            >"$clone.cpack.log" 2>&1 || { cat "$clone.cpack.log"; fail "cpack in $clone/build did not make the package"; }
    )
}
make_package "$a" 0022 TZ=UTC LC_ALL=C.UTF-8
make_package "$b" 0002 TZ=Asia/Kathmandu LANG=sk_SK.UTF-8 LANGUAGE=sk OMP_NUM_THREADS=1
deb=$(ls "$a"/build/*.deb)
[ "$(basename "$deb")" = paint_1.0_amd64.deb ] || fail "cpack made $(basename "$deb"), not paint_1.0_amd64.deb"
if ! cmp "$deb" "$b/build/paint_1.0_amd64.deb"; then
    for clone in "$a" "$b"; do dpkg-deb -R "$clone/build/paint_1.0_amd64.deb" "$clone.unpacked"; done
    diff -rq "$a.unpacked" "$b.unpacked" | head -5 >&2 || true
    fail "the packages of two clones of the same source differ"
fi
# Installing from the build folder takes the same files, with no more built than the program.
DESTDIR=$work/installed cmake --install "$b/build" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install after building the program alone failed"; }
diff <(cd "$work/installed/usr/local" && find . -type f | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr|.|' | sort) ||
    fail "cmake --install and the package install other files"
# Every file's time is the last commit's (of the clone, the one that was built).
commit=$(git -C "$a" log -1 --format=%ct)
stamp=$(date -u -d "@$commit" '+%Y-%m-%d %H:%M')
dpkg-deb --fsys-tarfile "$deb" | tar -tv --utc | grep -v " $stamp " | head -3 | grep . &&
    fail "files in the package are not dated $stamp, the last commit's time"
dpkg-deb -x "$deb" "$work/root"
root=$work/root

# One id, lower case as AppStream has it, names the desktop entry, the AppStream data, the
# icons and what they launch (the Wayland app id follows it too: tst_wayland).
[ "$id" = "${id,,}" ] || fail "the id $id has upper-case letters"
grep -q "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the AppStream data launches another entry"

for file in usr/bin/paint usr/share/man/man1/paint.1.gz usr/share/man/sk/man1/paint.1.gz \
    usr/share/doc/paint/copyright \
    usr/share/doc/paint/changelog.gz usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg; do
    [ -f "$root/$file" ] || fail "the package lacks $file"
done
# The icon in every size menus, docks and launchers ask the hicolor theme for.
for size in 16 22 24 32 48 64 128 256; do
    icon=usr/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$root/$icon" ] || fail "the package lacks $icon"
    file "$root/$icon" | grep -q "PNG image data, $size x $size," ||
        fail "$icon is not a $size by $size PNG: $(file -b "$root/$icon")"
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
# AppStream's validator, pedantic: not one remark.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
    >"$work/as.log" 2>&1 && grep -q 'Validation was successful\.$' "$work/as.log" ||
    { cat "$work/as.log"; fail "AppStream data rejected, or remarked on"; }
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
# Debian's own checks, all of them (experimental, informational, pedantic): not one tag.
lintian -EviIL +pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian did not run"; }
if grep -E '^[A-Z]: ' "$work/lintian.log" | grep -v '^N: '; then fail "lintian finds something"; fi
man -l "$root/usr/share/man/man1/paint.1.gz" >/dev/null 2>&1 || fail "the manual page does not read"
# In Slovak: the manual page as man -L sk finds it, the desktop entry's and AppStream's texts.
MANPATH="$root/usr/share/man" man -L sk paint 2>/dev/null | grep -q "malý kresliaci program" ||
    fail "man -L sk paint does not give the Slovak manual page"
grep -q "^Name\[sk\]=" "$root/usr/share/applications/$id.desktop" &&
    grep -q "^Comment\[sk\]=" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry has no Slovak name and comment"
grep -q '<summary xml:lang="sk">' "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream data has no Slovak summary"
echo "package $(basename "$deb"): the same bytes from two clones; files, icons, dependencies, desktop data, lintian and start-up all good"
