-- Hooks of a player's life: logging in, commands, titles, achievements and chat.
--
-- The server reports every call of these hooks that finds no function, so each is defined
-- here (the command words the server does not know are answered in commands.lua). Most
-- have no work to do in this world yet: each does what the server does when the hook
-- fails, that is nothing, or the empty answer.

-- A dungeon master's "test" command: nothing to test.
function test_lua(id, text) end


-- A new character knows the first steps of his class: every skill of his class at 5,
-- and the spells and abilities of its first level (their names in dat/spells.txt).
CLASS_START_SKILL = 5
CLASS_START_SPELLS = {
  Warrior = {"taunt"},
  Mage = {"zap", "im", "il"},
  Rogue = {"qp"},
  Ranger = {"qp", "locate"},
}

-- A new character holds the arms and the body armour of his class's starting goods
-- (server.cfg starting_inv_<class>) ready, as if he had readied them himself: a Warrior
-- fights with his sword from the first step. A shield only beside a one-handed weapon.
local READY_SLOT = { W = "weapon", s = "shield", a = "armour" }
function ready_starting_gear(p)
  local goods = server_config:get("starting_inv_" .. sc:get_classname(p.cls))
  for entry in string.gmatch(goods, "[^:]+") do
    local code = tonumber(string.match(entry, "^(%x+)") or "", 16)
    local item = code and Item(code)
    local slot = item and READY_SLOT[string.char(wl:get_type(item))]
    if slot and not p[slot]:isValid() then
      local two_handed = p.weapon:isValid() and wl:get_no_hands(p.weapon) > 1
      if slot ~= "shield" or not two_handed then p[slot] = item end
    end
  end
end

-- The hook runs while the login is still being answered, before the slot counts as in
-- use: the record is asked for as it stands.
function new_player(id)
  local p = get_player_ptr(id, false)
  if p == nil then return end
  for skill = 0, sc:max_skills() - 1 do
    if sc:class_can_use_skill(p.cls, skill) then p:set_skill(skill, CLASS_START_SKILL) end
  end
  for _, spell in ipairs(CLASS_START_SPELLS[sc:get_classname(p.cls)] or {}) do p:learn_spell(spell) end
  ready_starting_gear(p)
end

-- A character was loaded: nothing to add.
function load_player(id) end

-- The delivery bot: what waits for the account in the database (the coins one of its
-- characters sent with /sendcoins, goods from elsewhere) comes to the character who enters
-- the world, a parcel at a time, at most DELIVERIES_PER_LOGIN of them at one login. One
-- held in the stocks takes nothing: it waits for his next login.
DELIVERIES_PER_LOGIN = 20
function post_login(id)
  local p = get_player_ptr(id)
  if p == nil or p:get_health(HN_IN_STOCKS) ~= 0 then return end
  local parcel = Item()
  for _ = 1, DELIVERIES_PER_LOGIN do
    -- The look answers from what the login read, less the parcels handed over before it.
    if deliveries_check(id, parcel, 0) == 0 then return end
    deliveries_send_one(id)
  end
end

-- Achievements: there are none yet, so nobody has one, and the list says so.
function send_achievements(id) send_message(id, "No achievements yet.") end
function check_achievement(id, name) end
function has_achievement(id, name) return 0 end

-- A player sizes up another player: nothing more to say than the server says.
function size_up(id, other) end

-- Meditation at a shrine with enough stat orbs: no scripted rise.
function level_up_at_shrine(id, value) end

-- Titles: the empty text is no title.
function make_title(id) return "" end
-- A skill's title names the skill; the level does not change it.
function get_skill_title(skill, level, class) return sc:get_skillname(skill) .. " Adept" end

-- Chat in the player's surroundings: nobody scripted listens.
function local_chat(id, text) end
