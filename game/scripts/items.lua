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
