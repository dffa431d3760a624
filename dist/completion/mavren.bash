# bash completion for mavren, the disassembler.

_mavren() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    case $prev in
        --opcodes|--config)
            compopt -o filenames
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        -o|--output)
            compopt -o filenames
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        -s|--set)
            compopt -o nospace
            COMPREPLY=($(compgen -W 'inputfile= outputdir= nameopcodes= namevariables=
                namelabels= defaultindent= ifblockindent= pardistance= padvariables=
                lineends= exact= showoffsets=' -- "$cur"))
            return ;;
        --line-ends)
            COMPREPLY=($(compgen -W 'lf crlf' -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--output --opcodes --config --set --line-ends --exact --offsets --force
            --verbose --quiet --help --version' -- "$cur"))
        return
    fi
    # The operand: a compiled script file.
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.[sS][cC][mM]' -- "$cur") $(compgen -d -- "$cur"))
}
complete -F _mavren mavren
