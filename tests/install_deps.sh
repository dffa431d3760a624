#!/bin/sh
# Installs what the build of vornak-lsp and the editor tests need beyond a C++ tool chain, when it
# is missing: Debian's nlohmann-json (the server's JSON) and neovim (the end-to-end editor test),
# and the npm packages of editors/vscode (the grammar tests, the extension's client and its
# packaging), installed with `npm ci` from the committed lock file into editors/vscode/node_modules.
# A second run finds everything in place and does nothing. `make test` runs it first.
#
#   sh tests/install_deps.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

missing=
for package in nlohmann-json3-dev neovim; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install_deps: missing Debian packages:$missing (run as root, or install them)" >&2
    exit 1
  fi
  echo "install_deps: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

if ! command -v npm >/dev/null 2>&1; then
  echo "install_deps: npm is needed for the editor tests (Debian package npm, or Node.js 20)" >&2
  exit 1
fi
# npm ci again only when the lock file's content changed since the last install.
vscode=$root/editors/vscode
stamp=$vscode/node_modules/.lock-installed
wanted=$(cksum <"$vscode/package-lock.json")
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  echo "install_deps: npm ci in editors/vscode"
  (cd "$vscode" && npm ci --no-audit --no-fund --loglevel=error)
  printf '%s\n' "$wanted" >"$stamp"
fi
