#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: the files a desktop and a packager expect, each valid
# by the tools that read it (desktop-file-validate, appstreamcli, man, bash completion), and the
# installed programs answering --version.
# Arguments: <build folder> <version text> <with window program: ON|OFF>
set -euo pipefail
BUILD=$1 VERSION=$2 GUI=$3
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man scdoc; do
    command -v "$tool" >/dev/null || fail "missing $tool: run ./scripts/setup test"
done

PREFIX=$SCRATCH/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$SCRATCH/install.log" || { cat "$SCRATCH/install.log" >&2; fail "cmake --install"; }

ID=org.brindlex.Brindlex
expected=(
    bin/brindlex-cli
    share/bash-completion/completions/brindlex-cli
    share/man/man1/brindlex-cli.1
)
if [[ $GUI == ON ]]; then
    expected+=(
        bin/brindlex
        share/applications/$ID.desktop
        share/icons/hicolor/scalable/apps/$ID.svg
        share/man/man1/brindlex.1
        share/metainfo/$ID.metainfo.xml
    )
fi
got=$(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[[ $got == "$want" ]] || fail "installed files differ:$(diff <(echo "$want") <(echo "$got"))"

# The installed programs run and tell their version.
out=$("$PREFIX/bin/brindlex-cli" --version)
[[ $out == "brindlex $VERSION" ]] || fail "brindlex-cli --version said '$out'"

# Manual pages render without a warning from groff or man.
for page in "$PREFIX"/share/man/man1/*.1; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q -- '--version' || fail "$(basename "$page") lacks --version"
done

# Shell completion: commands, then a command's options, then a choice of values.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    complete_words() {
        bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
                 COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                 _brindlex_cli; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd" "' \
            _ "$PREFIX/share/bash-completion/completions/brindlex-cli" "$@"
    }
    [[ $(complete_words brindlex-cli "") == "history info names rename strip-v2 tags-from-names undo write" ]] || fail "completion of commands"
    [[ $(complete_words brindlex-cli --codepage CP1250 names --ti) == "--title-case" ]] || fail "completion of options"
    [[ $(complete_words brindlex-cli rename --artist-case u) == "upper" ]] || fail "completion of letter cases"
    [[ $(complete_words brindlex-cli write --t) == "--title --track" ]] || fail "completion of write options"
    [[ $(complete_words brindlex-cli tags-from-names --u) == "--underscores" ]] || fail "completion of tags-from-names options"
else
    echo "bash-completion is not installed: completion not exercised (./scripts/setup test installs it)"
fi

[[ $GUI == ON ]] || exit 0
out=$("$PREFIX/bin/brindlex" --version)
[[ $out == "brindlex $VERSION" ]] || fail "brindlex --version said '$out'"
desktop-file-validate "$PREFIX/share/applications/$ID.desktop" || fail "desktop-file-validate"
grep -qx "Exec=brindlex %f" "$PREFIX/share/applications/$ID.desktop" || fail "Exec line"
grep -qx "Icon=$ID" "$PREFIX/share/applications/$ID.desktop" || fail "Icon line"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$VERSION\"" "$PREFIX/share/metainfo/$ID.metainfo.xml" || fail "metainfo lacks release $VERSION"
echo "installed and valid: $(echo "$got" | wc -l) files"
