-- Hooks of monsters and fights: blows, deaths, loot, bosses and monster spells.
--
-- The server reports every call of these hooks that finds no function, so each is defined
-- here. Each does what the server does when the hook fails: nothing, or the neutral answer
-- noted beside it.

-- Blows and deaths: nothing happens beyond the server's own rules.
function mob_dies(id, killer) end
function mob_hits(id, defender) end
function mob_kills(id, victim) end
function hit(defender, attacker) end
function ready_arms(id) end

-- Whether a monster attacks a player it meets: 0, the server's own choice stands.
function monster_will_attack(monster, player) return 0 end

-- The spell a monster casts from those it knows: "" casts none.
function mob_select_spell(id, target, spell_names) return "" end

-- A boss's new name: "" keeps the name it has.
function get_boss_name(monster) return "" end

-- Loot: no extra loot, no soul shard (item 0), no improvised explosive.
function mob_loot(monster, killer, owner) end
function get_soul_shard(monster) return 0 end
function ied(id) end

-- Functions the server calls on a monster by name: arming monsters that carry weapons,
-- dressing up a new boss, the death of a phase beast. Monsters keep what their base
-- record gives them.
function equip_monster_weapons(monster, n) end
function regularBossSetup(monster, n) end
function largeBossSetup(monster, n) end
function unusualBossSetup(monster, n) end
function phase_monster_dies(monster, n) end

-- The scripted spell of dat/spells.txt. 1: the spell did not take place, as when this
-- hook fails; its effect waits to be written.
function spell_meteor(name, number, caster, target, free, x, y, parameters) return 1 end
