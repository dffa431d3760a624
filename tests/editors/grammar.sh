#!/bin/sh
# The TextMate grammar of editors/vscode against its annotated samples, with vscode-tmgrammar-test.
#
#   sh tests/editors/grammar.sh SOURCE_ROOT
set -eu
vscode=$(cd "$1/editors/vscode" && pwd)
tool=$vscode/node_modules/.bin/vscode-tmgrammar-test
if [ ! -x "$tool" ]; then
  echo "vscode-tmgrammar-test is missing: sh tests/install_deps.sh installs it" >&2
  exit 1
fi
cd "$vscode"
"$tool" --grammar syntaxes/gsr.tmLanguage.json 'tests/grammar/*.gsr'
