#!/bin/sh
# The bash completion of both tools, run as bash runs it: each case sets the words of a command
# line and checks what the completion offers. The zsh completion is checked for its syntax where
# zsh is at hand.
#
#   sh tests/dist/completion.sh COMPLETION_FOLDER
set -eu
folder=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir scripts
touch project.ini main.GSR notes.txt game.scm

bash -s "$folder" <<'BASH'
set -u
compopt() { :; }  # only works while readline completes; the offers are what is tested here
. "$1/vornak.bash"
. "$1/mavren.bash"
status=0
# expect TOOL "WORDS..." "OFFERS" (sorted, one line)
expect() {
  local tool=$1 line=$2 wanted=$3
  COMP_WORDS=($line)
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "_$tool"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$wanted " ]; then
    echo "$tool: '$line' offers '$got', not '$wanted '"
    status=1
  fi
}
expect vornak "vornak --con" "--config"
expect vornak "vornak -q " "main.GSR project.ini scripts"
expect vornak "vornak --mission-dir " "scripts"
expect vornak "vornak -o n" "notes.txt"
expect vornak "vornak --ch" "--check"
expect vornak "vornak --map" "--map --map-format"
expect vornak "vornak --map-format " "json text"
expect vornak "vornak --color " "always auto never"
expect vornak "vornak -Wmodel" "-Wmodel-typo"
expect vornak "vornak -Wno-single" "-Wno-single-use-variable"
expect vornak "vornak -W e" "error"
expect mavren "mavren -" "--config --exact --force --help --line-ends --offsets --opcodes --output --quiet --set --verbose --version"
expect mavren "mavren " "game.scm scripts"
expect mavren "mavren -s pad" "padvariables="
expect mavren "mavren --line-ends " "crlf lf"
expect mavren "mavren -o " "scripts"
complete -p vornak mavren >/dev/null || status=1
exit $status
BASH

if command -v zsh >/dev/null; then
  zsh -n "$folder/_vornak"
  zsh -n "$folder/_mavren"
fi
