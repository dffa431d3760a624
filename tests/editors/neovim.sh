#!/bin/sh
# Neovim, headless, with its built-in LSP client and the Vim files of editors/vim, on a copy of the
# bundled example with a mistyped instruction in a mission file: the error shows at its line and
# column, fixing it clears it, hover and go-to-definition answer, and the syntax file names each
# kind of token. The editor is the real one (Debian's neovim, 0.7 or later).
#
#   sh tests/editors/neovim.sh VORNAK_LSP SOURCE_ROOT
set -eu
if [ $# -ne 2 ]; then
  echo "usage: sh tests/editors/neovim.sh VORNAK_LSP SOURCE_ROOT" >&2
  exit 2
fi
server=$1
root=$(cd "$2" && pwd)
if ! command -v nvim >/dev/null 2>&1; then
  echo "neovim is missing: sh tests/install_deps.sh installs it" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/examples" "$work/example"
rm -rf "$work/example/out"
mission="$work/example/scripts/missions/storm.gsr"
sed 's/SHOW_TEXT "STORM"/SHOW_TXET "STORM"/' "$mission" > "$mission.new"
mv "$mission.new" "$mission"

# Neovim's own files stay in the work folder: nothing of the user's is read or written.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache"
export TEST_SERVER="$server" TEST_EXAMPLE="$work/example"
status=0
timeout 120 nvim --headless --clean -n -i NONE --cmd "set runtimepath^=$root/editors/vim" \
  -c "luafile $root/tests/editors/neovim_test.lua" >"$work/out" 2>&1 || status=$?
cat "$work/out"
if [ "$status" -ne 0 ] || ! grep -q '^neovim: all checks passed$' "$work/out"; then
  echo "neovim test failed (exit status $status)" >&2
  exit 1
fi
