" Mission script sources, the language vornak assembles.
autocmd BufRead,BufNewFile *.gsr,*.GSR setfiletype gsr
