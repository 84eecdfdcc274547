-- The script box: the player's name, health and mana, and the last key typed while
-- playing. auxbox runs ten times a second, auxbox_keypressed for every key read.
-- Your own scripts go beside this one: every file whose name holds ".lua" is loaded, in
-- name order; Alt+F5 loads them again.

local last_key = ""

function auxbox()
  if not d:ok_to_draw_play_window() then return end
  d:auxbox_set_line(0, me.name)
  d:auxbox_set_line(1, "HP " .. me.hp .. "/" .. me:get_hp_max())
  d:auxbox_set_line(2, "Mana " .. me.mana .. "/" .. me:get_mana_max())
  d:auxbox_set_line(3, last_key)
end

-- Keys without a character (arrows, keypad, function keys) leave the line as it was: a
-- bare scancode means nothing to a player.
function auxbox_keypressed(key, ch, scancode)
  if ch >= 32 and ch < 127 then last_key = "Key: " .. string.char(ch) end
end
