#!/bin/sh
# The Debian package: built by CPack, unpacked with dpkg-deb, and the tools and the language
# server run from the unpacked tree as an unprivileged user (uid 65534) who cannot write to it,
# with the configuration in that user's ~/.config. Needs root to change users; skipped (77) otherwise.
#
#   sh tests/dist/package.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
if [ "$(id -u)" != 0 ]; then
  echo "skipped: running a tool as another user needs root"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() {
  echo "$1" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null ||
  fail "cpack did not build the package"
deb=$(ls "$work"/package/*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = scm-tools ] || fail "the package is not named scm-tools"
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
[ -x "$root/usr/bin/vornak" ] && [ -x "$root/usr/bin/mavren" ] || fail "no tools in /usr/bin"
MANWIDTH=80 man -l "$root/usr/share/man/man1/vornak.1" | grep -q 'vornak - assemble' ||
  fail "vornak(1) does not render"

# The user's own folders: the configuration and a copy of the example.
example="$root/usr/share/doc/scm-tools/example"
mkdir -p "$work/home/.config/vornak" "$work/home/.config/mavren"
printf '[paths]\nop=%s\nide=%s\n' "$example/data/opcodes.ini" "$example/data/objects.ide" \
  >"$work/home/.config/vornak/vornak.ini"
cp "$example/data/scm_asm.ini" "$work/home/.config/mavren/"
cp -R "$example" "$work/harbour"
chown -R 65534:65534 "$work/home" "$work/harbour"

as_user() {
  (cd "$work/harbour" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$work/home" PATH="$root/usr/bin:/usr/bin:/bin" "$@")
}
as_user sh -c ': >"$0/usr/bin/intruder"' "$root" 2>/dev/null &&
  fail "the unprivileged user can write to the unpacked tree"
as_user vornak project.ini >"$work/vornak.out" || { cat "$work/vornak.out"; fail "vornak failed"; }
grep -q '3 Mission(s)' "$work/vornak.out" || fail "vornak showed no summary"
grep -q '^failed=0' "$work/home/.local/state/vornak/Vornak.log" || fail "no result file"
as_user mavren -q harbour.scm -o out/ || fail "mavren failed"

# The language server, with the same configuration: a source with a fault gets its diagnostic.
frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
uri="file://$work/harbour/scripts/main.gsr"
{
  frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
  frame '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"'"$uri"'","languageId":"gsr","version":1,"text":"  BOGUS 1\n"}}}'
  frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
  frame '{"jsonrpc":"2.0","method":"exit"}'
} >"$work/lsp.in"
as_user vornak-lsp <"$work/lsp.in" >"$work/lsp.out" || fail "vornak-lsp did not end its session"
grep -q 'BOGUS is not a valid instruction or label' "$work/lsp.out" ||
  { cat "$work/lsp.out"; fail "vornak-lsp published no diagnostic"; }
[ -s "$work/harbour/out/harbour.gsr" ] || fail "mavren wrote no sources"
