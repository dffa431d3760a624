#!/bin/sh
# Both install layouts work as installed. The Linux layout: every file in its place, man finds
# the pages through PATH, and the example runs as its README says from a copy, with the tools on
# PATH and the result file in the user's state folder. The portable tool folder: the example
# assembles and disassembles there with the configuration beside the executables.
#
#   sh tests/dist/install.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_CONFIG_HOME XDG_CONFIG_DIRS XDG_STATE_HOME MANPATH 2>/dev/null || true
export HOME="$work/home"

fail() {
  echo "$1" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/usr" >/dev/null
for file in bin/vornak bin/mavren bin/vornak-lsp share/man/man1/vornak.1 share/man/man1/mavren.1 \
    share/man/man1/vornak-lsp.1 share/scm-tools/vim/syntax/gsr.vim \
    share/scm-tools/vim/ftdetect/gsr.vim share/scm-tools/gsr.tmLanguage.json \
    share/doc/scm-tools/editors.md \
    share/man/man5/mission-scripts.5 share/bash-completion/completions/vornak \
    share/bash-completion/completions/mavren share/zsh/vendor-completions/_vornak \
    share/zsh/vendor-completions/_mavren share/doc/scm-tools/README.md \
    share/doc/scm-tools/config/vornak.ini share/doc/scm-tools/config/mavren.ini \
    share/doc/scm-tools/example/README; do
  [ -f "$work/usr/$file" ] || fail "not installed: $file"
done
[ ! -e "$work/usr/vornak.ini" ] || fail "the Linux layout holds the tool folder's configuration"
export PATH="$work/usr/bin:$PATH"
[ "$(man -w vornak)" = "$work/usr/share/man/man1/vornak.1" ] || fail "man does not find vornak(1)"
[ "$(man -w vornak-lsp)" = "$work/usr/share/man/man1/vornak-lsp.1" ] ||
  fail "man does not find vornak-lsp(1)"
vornak-lsp --version | grep -q '^vornak-lsp ' || fail "the installed vornak-lsp does not run"

cp -R "$work/usr/share/doc/scm-tools/example" "$work/harbour"
cd "$work/harbour"
vornak -q --config vornak.ini project.ini || fail "the example did not assemble"
mkdir disassembled
mavren -q --config mavren.ini --opcodes data/scm_asm.ini || fail "the example did not disassemble"
vornak -q --config vornak.ini -o again.scm disassembled/harbour.gsr || fail "no second build"
cmp -s harbour.scm again.scm || fail "the example's round trip is not exact"
grep -q '^failed=0' "$HOME/.local/state/vornak/Vornak.log" || fail "no result file in the state folder"

cmake --install "$build" --component portable --prefix "$work/tools" >/dev/null
cd "$work/tools/example"
../vornak project.ini >/dev/null || fail "the tool folder's example did not assemble"
../mavren 2>/dev/null || fail "the tool folder's example did not disassemble"
[ -x ../vornak-lsp ] || fail "the tool folder lacks vornak-lsp"
[ -s disassembled/harbour.gsr ] || fail "the tool folder's example wrote no sources"
grep -q "^op=$work/tools/opcodes.ini" ../vornak.ini || fail "the tool folder's vornak.ini is wrong"
grep -q '^failed=0' ../Vornak.log || fail "no result file in the tool folder"
