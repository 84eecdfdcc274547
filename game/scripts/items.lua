-- Hooks of items, chests, merchants and pets.
--
-- The server reports every call of these hooks that finds no function, so each is defined
-- here. Each does what the server does when the hook fails: nothing, or the neutral answer
-- noted beside it.

-- A trapped chest is opened: the chance in 100 that the trap keeps it shut. The strongbox
-- of the Proving Yard (level 4, 22,17) always stays shut; elsewhere the trap goes off
-- harmlessly and the chest opens.
function do_chest_trap(id, x, y, kind)
  if x == 22 and y == 17 then return 100 end
  return 0
end

-- Every food of this world is eaten as the rules say: the meal counts (1). What is
-- special (corpses, raw meat, cursed and toxic food) the rules handle before they ask.
function eat_food(id, item, code) return 1 end

-- The pocket watch tells the time. Looking at it costs no turn.
function use_13e(id, target, flag, item, code, x, y, level)
  send_time(id, false)
  gs_scripted_item_no_turn_bump = true
end

-- Potions are drunk from the inventory: each is used up and its effect sent at once. A
-- healing or mana potion drunk while the last one still works (its cool-off buff, ids 23
-- and 24 of dat/buffs.txt) is refused and costs nothing.
HEALING_POTION_COOLOFF = 23
MANA_POTION_COOLOFF = 24

function drink_potion(id, item, cooloff)
  local p = get_player_ptr(id)
  if p == nil then return nil end
  if cooloff ~= nil and p:has_buff(cooloff) then
    send_message(id, "You are still feeling the last potion.")
    gs_scripted_item_no_turn_bump = true
    return nil
  end
  remove_item(id, item, 1, true)
  p = get_player_ptr(id)
  if p ~= nil and cooloff ~= nil then p:set_buff(cooloff) end
  return p
end

-- Healing gives back a third of the player's hit points (at least 8), mana half of his
-- mana (at least 5): `field` names the value and its maximum's getter.
function restore_by_potion(id, item, cooloff, field, share, least, text)
  local p = drink_potion(id, item, cooloff)
  if p == nil then return end
  local top = p["get_" .. field .. "_max"](p)
  p[field] = math.min(top, p[field] + math.max(least, math.floor(top * share)))
  send_message(id, text)
  sync_stats(id)
end

function use_0d0(id, target, flag, item, code, x, y, level)
  restore_by_potion(id, item, HEALING_POTION_COOLOFF, "hp", 1 / 3, 8, "You feel better.")
end

function use_0d1(id, target, flag, item, code, x, y, level)
  restore_by_potion(id, item, MANA_POTION_COOLOFF, "mana", 1 / 2, 5, "Your mind clears.")
end

-- Swiftness: a minute of speed.
function use_0d3(id, target, flag, item, code, x, y, level)
  if drink_potion(id, item, nil) == nil then return end
  set_health(id, HN_SPEEDY, 60)
  send_message(id, "You feel quick!")
end

-- A torch burns in the hand (light 4, as dat/misc.txt gives it) until the player puts it
-- out, walks into darkness or dies; lighting one uses it up. A lantern gives more light and
-- is kept.
function light_source(id, item, strength, used_up)
  local p = get_player_ptr(id)
  if p == nil then return end
  if not p:set_torch(strength) then
    send_message(id, "Your light already burns as bright.")
    gs_scripted_item_no_turn_bump = true
    return
  end
  if used_up then remove_item(id, item, 1, true) end
  send_message(id, "You light the " .. (used_up and "torch." or "lantern."))
  p = get_player_ptr(id)
  if p ~= nil then update_everyones_fov(p, -1, -1, -1) end
  sync_all(id)
end

function use_0f0(id, target, flag, item, code, x, y, level) light_source(id, item, 4, true) end
function use_0f1(id, target, flag, item, code, x, y, level) light_source(id, item, 6, false) end

-- A chest or buried treasure is filled: the chest stays as the server made it.
function chest_loot(quality, x, y, level) end
function buried_treasure(x, y, level, quality) end

-- A random item for a scroll or wand that makes one: item 0, nothing.
function get_random_item() return 0 end

-- Searching a square: 0, nothing found. In the loose gravel of the Proving Yard (level 4,
-- 14,17) a searcher turns up a gold coin each time he looks (1, found). search_calls
-- counts the searches this hook was asked about.
search_calls = 0
function search(id, x, y, level, flag)
  search_calls = search_calls + 1
  if level == 4 and x == 14 and y == 17 then
    map_add_item(x, y, level, Item(0x100), 1)
    return 1
  end
  return 0
end

-- A merchant of sdat/merchants.txt is set up: its stock line is its whole stock.
function add_merchant_inventory(merchant) end

-- Pets: no scripted checks and no scripted statistics.
function pet_audit(pet) end
function set_pet_stats(pet) end
