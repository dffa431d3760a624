" Vim syntax file for mission script sources (.gsr), the language vornak assembles.
"
" A line is a comment (";"), a directive ("#mission NAME"), a label ("@NAME") or an instruction:
" an optional "!" that negates it, the instruction word (an opcode name, or its number in
" hexadecimal) and parameters separated by commas, each of a kind its first character gives.
if exists("b:current_syntax")
  finish
endif

" Parameters. A token ends at ! $ % , ; @ as the assembler reads it.
syn match gsrNumber    "\%(^\|[ \t,]\)\zs-\=\%(0[xX]\x\+\|\d*\.\d\+\|\d\+\.\d*\|\d\+\)\%(:i\%(8\|16\|32\)\)\=\ze\%([ \t,;]\|$\)"
syn match gsrGlobalVar "\$[^!$%,;@ \t]*"
syn match gsrLocalVar  "[ \t,]\zs!\x\+"
syn match gsrObject    "%[^,;]*"
syn match gsrMission   "&[^!$%,;@ \t]*"
syn match gsrLabelRef  "@[^!$%,;@ \t]*"
syn match gsrString    +"[^"!$%,;@]*"\=+
syn match gsrByteText  +'\%([^'\\]\|\\x\x\x\|\\\\\)*'+ contains=gsrEscape
syn match gsrEscape    +\\x\x\x\|\\\\+ contained

" The instruction word and its negation, at the start of a line.
syn match gsrInstruction "^\s*!\=\zs[^ \t;#@!][^ \t]*"
syn match gsrOpcodeNumber "^\s*!\=\zs\d\x*\ze\%(\s\|$\)"
syn match gsrNegation "^\s*\zs!"

" Directives, labels and comments.
syn match gsrDirective "^\s*\zs#\w\+"
syn match gsrMissionName "\c\%(^\s*#mission\s\)\@<=\w\+"
syn match gsrLabel "^\s*\zs@\S*"
syn match gsrComment ";.*$" contains=@Spell

hi def link gsrComment      Comment
hi def link gsrDirective    PreProc
hi def link gsrMissionName  Include
hi def link gsrLabel        Label
hi def link gsrInstruction  Statement
hi def link gsrOpcodeNumber Number
hi def link gsrNegation     Operator
hi def link gsrNumber       Number
hi def link gsrGlobalVar    Identifier
hi def link gsrLocalVar     Identifier
hi def link gsrObject       Type
hi def link gsrMission      Include
hi def link gsrLabelRef     Label
hi def link gsrString       String
hi def link gsrByteText     String
hi def link gsrEscape       SpecialChar

let b:current_syntax = "gsr"
