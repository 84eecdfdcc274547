local s = "a | b" .. [==[ ]] & ]==] --[[ ~ ]] 
return s, 0xffffffff | 0, -1 >> 28, 1e10 & 255, f{1 | 2}"x"
