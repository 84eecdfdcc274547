for i = 1, 10 do if i != 3 and i \ 2 == 1 then x = [[s|]] .. i end end -- c | &
while false do break end repeat local y = x & 1 until y ~= nil
