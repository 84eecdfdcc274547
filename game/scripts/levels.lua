-- Level hooks: the server runs load_map_NNN (level number, full load) each time it loads
-- level NNN. Most levels of this world need nothing done to them when they load, so their
-- hooks leave them as their files made them.

-- The Riverlands. A wild horse grazes by the road south of Riverford's gate, near the
-- spring, and does not stray from its patch of grass; it is fond of carrots, and a patient
-- ranger may tame it. The Riverlands are loaded once, when the server starts (a partial
-- load: the continent is never unloaded), so the horse is placed on any load, where nobody
-- stands.
function load_map_000(level, full)
  if get_sent_ptr_xyz(36, 25, level) then return end
  local horse = spawn_at(0x221, 36, 25, level, true)
  -- A wander radius keeps a creature by its square (with none it roams).
  if horse then horse.wander_radius = 1 end
end

-- Riverford. Mirela sells herbs by the market stall north east of the pond, where a
-- farmer has left his bread, apple and carrot and Bertram his cheese. She stays at her
-- stall and tells on anyone she sees take what lies there; she answers questions about her
-- herbs herself (mirela_chat, scripts/npcs.lua).
-- A town that was unloaded gets its creatures back: she is placed only where nobody is.
function load_map_001(level, full)
  if not full or get_sent_ptr_xyz(25, 11, level) then return end
  local mirela = spawn_at(0x203, 25, 11, level, true)
  if mirela then
    mirela:set_name("Mirela")
    mirela.wander_radius = 1
    mirela.talk_line = "Herbs! Fresh herbs!"
    mirela.chat_func = "mirela_chat"
  end
end
-- Riverford's well, south west of the well house's door. A drink of its cold water mends
-- small wounds as the minor heal does (the spell "im", the drinker healing himself; its
-- parameters give the roll), once a wound has been taken.
function riverford_well(id, x, y, level)
  local p = get_player_ptr(id)
  if not p then return 0 end
  if p.hp >= p:get_hp_max() then
    send_message(id, "You drink from the well. The water is cold and clear.")
  elseif not spell_minor_heal("im", p, p, true, x, y, spells:get_parameters(spells:get_spell_id("im"))) then
    send_message(id, "The cold water of the well eases your wounds.")
  end
  return 0
end

function load_map_002(level, full) end  -- the Old Well
function load_map_003(level, full) end  -- the Forgotten Crypt (template of the instances)
function load_map_004(level, full) end  -- the Proving Yard
-- The yard's prize coffer (sdat/merchants.txt) holds what the staff share out with
-- /pvplootsplit: longswords, one of silver and four with bonuses of +2, +4, +6 and +8 (level
-- requirements 1, 19, 47, 75 and 103), and gold, which no pool takes.
function script_stock_prize_coffer(coffer, n)
  for _, code in ipairs({0x6002, 0x210002, 0x410002, 0x610002, 0x810002}) do
    coffer:give_item(Item(code), 200, 0)
  end
  coffer:give_item(Item(0x100), 500, 0)
end
-- The goat beside the staff's square keeps to it: a creature with no wander radius roams.
function yard_goat_tethered(goat, n)
  goat.wander_radius = 1
end

-- The Proving Yard's scripted shrine: ten seconds of meditation on it and it answers.
function yard_shrine(id, x, y, level)
  send_message(id, "The shrine hums under your hands.")
end
function load_map_005(level, full) end  -- the card room above the inn
function load_map_009(level, full) end  -- the cellar of tester5's cottage

-- Timed jobs (sdat/cron.txt): the town crier calls the morning in Riverford at 06:00 game
-- time, and the hour bell marks each hour of the machine's clock in the log.
function town_crier()
  server_msg("The town crier calls: six o'clock and all is well in Riverford!", 0, 1)
end
function hour_bell()
  writelog2("the hour bell rings")
end
-- The Flag Field: the flags are never kept in the level's item file, so every load stands
-- them on their stands again, red in the west and blue in the east.
function load_map_008(level, full)
  map_add_item(2, 4, level, Item(0x17a), 1)
  map_add_item(13, 4, level, Item(0x17b), 1)
end
-- The Drafting Hall, where staff try out level editing. Its clerk stands in the north east
-- corner, a good creature of the hall that does not stray; he is placed on every full load,
-- where nobody stands.
function load_map_006(level, full)
  if not full or get_sent_ptr_xyz(22, 1, level) then return end
  local clerk = spawn_at(0x200, 22, 1, level, true)
  if clerk then
    clerk:set_name("Clerk")
    clerk.wander_radius = 1
  end
end
function load_map_007(level, full) end  -- the Drafting Annex, the hall's twin that stays loaded
