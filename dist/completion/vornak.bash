# bash completion for vornak, the assembler.

# The names after -W: every warning, its -Wno- form, all and error.
_vornak_warnings() {
    local name names='decimal-range lone-cr string-split duplicate-label unused-label
        single-use-variable model-typo duplicate-mission opcode-range duplicate-opcode
        opcode-name-blank ide-empty-field'
    for name in $names; do printf '%s no-%s ' "$name" "$name"; done
    printf 'all error no-error'
}

_vornak() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        -o|--output|--opcodes|--ide|--config|--log|--map|--listing)
            compopt -o filenames
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --mission-dir|-C|--directory)
            compopt -o filenames
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --color)
            COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
            return ;;
        --map-format)
            COMPREPLY=($(compgen -W 'text json' -- "$cur"))
            return ;;
        --max-errors|--find)
            return ;;
        -W|--warning)
            COMPREPLY=($(compgen -W "$(_vornak_warnings)" -- "$cur"))
            return ;;
    esac
    if [[ $cur == -W* ]]; then
        COMPREPLY=($(compgen -P -W -W "$(_vornak_warnings)" -- "${cur#-W}"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--output --mission-dir --opcodes --ide --config --log
            --no-log --directory --quiet --check --map --map-format --listing --find --warning
            --max-errors --color --help --version' -- "$cur"))
        return
    fi
    # The operand: a project file or a main source file.
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.[iI][nN][iI]' -- "$cur")
               $(compgen -f -X '!*.[gG][sS][rR]' -- "$cur")
               $(compgen -d -- "$cur"))
}
complete -F _vornak vornak
