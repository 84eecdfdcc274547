local t = { a = 1 | 2, [3] = ~4, "x" }
function t:f(a, ...) return a << 1 ^^ a >> 2 end
return t:f(3) \ 2 != 0
