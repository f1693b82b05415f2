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
source "$(dirname "$0")/../support/xvfb.sh"
# KEEP_WORK=1 keeps the clones, their builds and logs (in the folder mktemp made) to look at.
trap 'stop_xvfb; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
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
# AppStream's validator, pedantic: not one remark. One data file serves every release: the
# <developer> that AppStream 1.0 asks for (Debian 13's 1.0.5: developer-info-missing) is a tag
# AppStream 0.16 (Debian 12) does not know yet, and says so; that remark alone is the
# validator's age, not the data's fault.
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
    >"$work/as.log" 2>&1 || { cat "$work/as.log"; fail "AppStream data rejected"; }
remarks=$(grep -E '^[A-Z]: ' "$work/as.log" || true)
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" lt 1.0; then
    remarks=$(grep -v ': unknown-tag developer$' <<<"$remarks" || true)
fi
[ -z "$remarks" ] || { cat "$work/as.log"; fail "AppStream's validator remarks on the data"; }
grep -q "^Icon=$id$" "$root/usr/share/applications/$id.desktop" || fail "desktop entry names another icon"
# Docks match a window to its launcher by the window's class, which is the program's name.
grep -q "^StartupWMClass=paint$" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not name the window's class"

# The unpacked program opens its window. Its process is ended by us, waits are bounded.
start_xvfb 1600x1000x24
bash -c '
    "$1" & pid=$!
    for _ in $(seq 100); do
        if xwininfo -root -tree | grep -q "\"Form1\""; then kill $pid; wait $pid 2>/dev/null; exit 0; fi
        sleep 0.1
    done
    kill $pid; exit 1' starter "$root/usr/bin/paint" || fail "the unpacked program showed no window"
stop_xvfb
# The same package on Debian 13, where CI has a root of it (PAINT_DEBIAN13_ROOT, made by
# scripts/debian-root): installed with apt, so that what it declares it needs is what Debian 13
# gives it, started under an Xvfb of the suite's, removed again.
if [ -n "${PAINT_DEBIAN13_ROOT:-}" ]; then
    # Qt's private ABI is one Qt version's alone: a package that depends on it installs only
    # beside the very Qt it was built with (Debian 12's qt6-base-private-abi (= 6.4.2)).
    for abi in qt6-base-abi qt6-base-private-abi; do
        ! grep -qw "$abi" <<<"$depends" ||
            fail "the package depends on $abi, which only the Qt it was built with provides, so it cannot install on Debian 13 (Depends: $depends)"
    done
    other=$PAINT_DEBIAN13_ROOT
    [ "$(cat "$other/etc/paint-root" 2>/dev/null)" = trixie ] ||
        fail "PAINT_DEBIAN13_ROOT=$other is no Debian 13 root of scripts/debian-root's"
    inside=$(mktemp -d "$other/tmp/paint-package.XXXXXX")
    cp "$deb" "$inside/"
    start_xvfb 1600x1000x24
    # The program runs in the root; its window is on our Xvfb, whose socket it reaches there
    # too (the X server listens on an abstract socket as well, which no root hides).
    "$source/scripts/debian-root" --no-tree trixie "$other" bash -c '
        set -euo pipefail
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "$1/$2" >"$1/apt.log" 2>&1 ||
            { cat "$1/apt.log"; echo "apt-get could not install the package" >&2; exit 3; }
        DISPLAY=$3 /usr/bin/paint >"$1/paint.log" 2>&1 &
        echo $! >"$1/pid"
        wait $! || true
        apt-get purge -y -qq paint >"$1/apt.log" 2>&1 ||
            { cat "$1/apt.log"; echo "apt-get could not remove the package" >&2; exit 3; }
        ! dpkg-query -W paint >/dev/null 2>&1 || { echo "the package is still installed" >&2; exit 3; }
    ' package "${inside#"$other"}" "$(basename "$deb")" "$DISPLAY" >"$work/debian13.log" 2>&1 &
    installer=$!
    # Into a new root apt fetches and unpacks Qt and what it needs: up to four minutes for that,
    # then ten seconds for the window.
    for _ in $(seq 2400); do
        [ -s "$inside/pid" ] && break
        kill -0 $installer 2>/dev/null || break
        sleep 0.1
    done
    shown=0
    for _ in $(seq 100); do
        [ -s "$inside/pid" ] || break
        if xwininfo -root -tree | grep -q '"Form1"'; then
            shown=1
            break
        fi
        kill -0 "$(cat "$inside/pid")" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$inside/pid" ] && kill "$(cat "$inside/pid")" 2>/dev/null || true
    installed=0
    wait $installer || installed=$?
    stop_xvfb
    said=$(cat "$inside/paint.log" 2>/dev/null || true)
    rm -rf "$inside"
    [ $installed = 0 ] || { cat "$work/debian13.log"; fail "on Debian 13 the package did not install, or not remove"; }
    [ $shown = 1 ] || { cat "$work/debian13.log"; echo "$said"; fail "on Debian 13 the installed program showed no window"; }
fi
# Debian's own checks, all of them (experimental, informational, pedantic): not one tag.
lintian -EviIL +pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian did not run"; }
if grep -E '^[A-Z]: ' "$work/lintian.log" | grep -v '^N: '; then fail "lintian finds something"; fi
man -l "$root/usr/share/man/man1/paint.1.gz" >/dev/null 2>&1 || fail "the manual page does not read"
# In Slovak: the manual page as man -L sk finds it, the desktop entry's and AppStream's texts.
# Read in a UTF-8 locale, as a reader of Slovak has: under C, man-db writes "maly" for "malý".
LC_ALL=C.UTF-8 MANPATH="$root/usr/share/man" man -L sk paint 2>/dev/null | grep -q "malý kresliaci program" ||
    fail "man -L sk paint does not give the Slovak manual page"
grep -q "^Name\[sk\]=" "$root/usr/share/applications/$id.desktop" &&
    grep -q "^Comment\[sk\]=" "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry has no Slovak name and comment"
grep -q '<summary xml:lang="sk">' "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream data has no Slovak summary"
echo "package $(basename "$deb"): the same bytes from two clones; files, icons, dependencies, desktop data, lintian and start-up all good${PAINT_DEBIAN13_ROOT:+; installed, started and removed on Debian 13}"
