-- Hooks of items, chests, merchants and pets.
--
-- The server reports every call of these hooks that finds no function, so each is defined
-- here. Each does what the server does when the hook fails: nothing, or the neutral answer
-- noted beside it.

-- A trapped chest is opened: 0, no trap goes off.
function do_chest_trap(id, x, y, kind) return 0 end

-- Food the rules do not know how to eat: 0, nothing is eaten.
function eat_food(id, item, code) return 0 end

-- A chest or buried treasure is filled: the chest stays as the server made it.
function chest_loot(quality, x, y, level) end
function buried_treasure(x, y, level, quality) end

-- A random item for a scroll or wand that makes one: item 0, nothing.
function get_random_item() return 0 end

-- Searching a chest: 0, nothing found.
function search(id, x, y, level, flag) return 0 end

-- A merchant of sdat/merchants.txt is set up: its stock line is its whole stock.
function add_merchant_inventory(merchant) end

-- Pets: no scripted checks and no scripted statistics.
function pet_audit(pet) end
function set_pet_stats(pet) end
