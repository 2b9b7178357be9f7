# fish completion for morvane-solve
complete -c morvane-solve -f
complete -c morvane-solve -l json -d 'Print one JSON object per entry (JSON Lines)'
complete -c morvane-solve -l digits -d 'Print only the digits, or with --from-ternary the value'
complete -c morvane-solve -l from-ternary -d 'Read each entry as balanced-ternary digits'
complete -c morvane-solve -l symbols -x -a '+0- 10T 10i 10Z' -d 'The digits for +1, 0 and -1'
complete -c morvane-solve -l any-size -d 'Convert entries of any size exactly'
complete -c morvane-solve -l width -x -d 'Print exactly N balanced-ternary digits'
complete -c morvane-solve -l calc -d 'Read each entry as an expression, show each operation'
complete -c morvane-solve -l explain -d 'With --calc, set out each operation by place'
complete -c morvane-solve -l full-working -d 'Show every term of the working, however long'
complete -c morvane-solve -s f -l file -r -F -d 'Read the entries from a file, one a line'
complete -c morvane-solve -s h -l help -d 'Show the help and exit'
complete -c morvane-solve -l version -d 'Show the version and exit'
