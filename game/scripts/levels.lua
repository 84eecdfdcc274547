-- Level hooks: the server runs load_map_NNN (level number, full load) each time it loads
-- level NNN. Most levels of this world need nothing done to them when they load, so their
-- hooks leave them as their files made them.

function load_map_000(level, full) end  -- the Riverlands

-- Riverford. Mirela sells herbs by the market stall north east of the pond, where a
-- farmer has left his bread, apple and carrot and Bertram his cheese. She stays at her
-- stall and tells on anyone she sees take what lies there.
-- A town that was unloaded gets its creatures back: she is placed only where nobody is.
function load_map_001(level, full)
  if not full or get_sent_ptr_xyz(25, 11, level) then return end
  local mirela = spawn_at(0x203, 25, 11, level, true)
  if mirela then
    mirela:set_name("Mirela")
    mirela.wander_radius = 0
  end
end
function load_map_002(level, full) end  -- the Old Well
function load_map_003(level, full) end  -- the Forgotten Crypt (template of the instances)
function load_map_004(level, full) end  -- the Proving Yard
