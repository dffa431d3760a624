#!/bin/sh
# Packages the VS Code extension of editors/vscode into a .vsix with @vscode/vsce, and checks that
# the package holds the manifest, the client, the grammar, the language configuration and the
# language client library the client loads.
#
#   sh tests/editors/vsix.sh SOURCE_ROOT
set -eu
vscode=$(cd "$1/editors/vscode" && pwd)
vsce=$vscode/node_modules/.bin/vsce
if [ ! -x "$vsce" ]; then
  echo "@vscode/vsce is missing: sh tests/install_deps.sh installs it" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$vscode"
"$vsce" package --allow-missing-repository --skip-license --out "$work/mission-scripts.vsix" \
  >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
# A .vsix is a zip file, whose directory keeps each member's name as it stands.
for member in extension.vsixmanifest extension/package.json extension/extension.js \
  extension/language-configuration.json extension/syntaxes/gsr.tmLanguage.json \
  extension/readme.md extension/node_modules/vscode-languageclient/node.js; do
  if ! grep -a -q "$member" "$work/mission-scripts.vsix"; then
    echo "the package lacks $member" >&2
    exit 1
  fi
done
echo "packaged $(wc -c <"$work/mission-scripts.vsix") bytes"
