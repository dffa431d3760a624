# bash completion for vornak, the assembler.

_vornak() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        -o|--output|--opcodes|--ide|--config|--log)
            compopt -o filenames
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --mission-dir|-C|--directory)
            compopt -o filenames
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--output --mission-dir --opcodes --ide --config --log
            --no-log --directory --quiet --help --version' -- "$cur"))
        return
    fi
    # The operand: a project file or a main source file.
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.[iI][nN][iI]' -- "$cur")
               $(compgen -f -X '!*.[gG][sS][rR]' -- "$cur")
               $(compgen -d -- "$cur"))
}
complete -F _vornak vornak
