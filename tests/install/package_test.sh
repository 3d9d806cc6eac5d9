#!/usr/bin/env bash
# The Debian package: made by CPack, its dependencies declared, and its programs running from
# the unpacked tree of a scratch root.
# Arguments: <build folder> <version text> <an MP3 file>
set -euo pipefail
BUILD=$(realpath "$1") VERSION=$2 MP3=$(realpath "$3")
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || fail "missing $tool: run ./scripts/setup test"
done

(cd "$SCRATCH" && cpack --config "$BUILD/CPackConfig.cmake" -B "$SCRATCH/out" >cpack.log 2>&1) ||
    { cat "$SCRATCH/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$SCRATCH"/out/*.deb)
[[ $(dpkg-deb -f "$deb" Package) == brindlex ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$VERSION" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 zlib1g; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
[[ $contents == *' ./usr/bin/brindlex-cli'* ]] || fail "no /usr/bin/brindlex-cli in $contents"

ROOT=$SCRATCH/root
dpkg-deb -x "$deb" "$ROOT"
out=$("$ROOT/usr/bin/brindlex-cli" --version)
[[ $out == "brindlex $VERSION" ]] || fail "--version said '$out'"
cp "$MP3" "$SCRATCH/song.mp3"
info=$(HOME=$SCRATCH XDG_CONFIG_HOME=$SCRATCH "$ROOT/usr/bin/brindlex-cli" info --json "$SCRATCH/song.mp3") ||
    fail "info failed"
[[ $info == *'"layer": 3'* && $info == *'"bitrate": 160'* ]] || fail "info said $info"
echo "$(basename "$deb"): $(grep -c '^-' <<<"$contents") files; Depends: $depends"
