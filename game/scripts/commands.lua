-- The command words the server's own table does not know reach player_script (id, text),
-- text being the word, a blank and its arguments. The server then hands the word to the
-- staff's sets (a game master's, a dungeon master's): this world answers here the words a
-- player guesses ("help", "party", "mail", "quests", "time"), lists the commands on /help,
-- and says in one line that a word is unknown, unless a staff set will take it.

-- Every command a player has, in the order /help lists them, with its usage. The server's
-- table (social/command_words.cpp) holds the same words; a word's other names follow it.
PLAYER_COMMANDS = {
  {"help", "/help [word]: the commands, or how one is used"},
  {"who", "/who: the players in the game (/w; /wc your clan's)", {"w", "wc"}},
  {"me", "/me text: says what you do"},
  {"g", "/g text: a line on the global channel"},
  {"t", "/t text: a line on the trade channel"},
  {"p", "/p text: a line to your party"},
  {"c", "/c text: a line to your clan"},
  {"msg", "/msg name text: a line to one player (/whisper)", {"whisper"}},
  {"global", "/global: stop or start hearing the global channel"},
  {"tradechan", "/tradechan: stop or start hearing the trade channel"},
  {"ignore", "/ignore name: his account's whispers, global and trade lines no longer reach you"
             .. " (speech nearby, party and clan speech still do)"},
  {"unignore", "/unignore name: hear him again"},
  {"roll", "/roll: a public roll of a hundred-sided die"},
  {"party", "/party: your party, and the words that make one"},
  {"invite", "/invite name: asks a player into your party (/inv)", {"inv"}},
  {"accept", "/accept: joins the party you were invited to"},
  {"list", "/list: the members of your party"},
  {"leave", "/leave: leaves your party"},
  {"remove", "/remove name: takes a member out of your party"},
  {"trade", "/trade name: offers a trade to a player beside you"},
  {"taccept", "/taccept: opens the trade offered to you; drops go in the basket"},
  {"dotrade", "/dotrade: confirms the trade (both must)"},
  {"tcancel", "/tcancel: gives every basket back"},
  {"quests", "/quests: your quests (the same as /q)"},
  {"q", "/q: your quests; /aq those under way, /cq those done", {"aq", "cq"}},
  {"killtargets", "/killtargets: the creatures your quests ask you to slay"},
  {"time", "/time: the time of day in the game, whose day passes in 48 minutes"},
  {"mail", "/mail: how letters and parcels reach you"},
  {"bind", "/bind: binds you to this level: you come back here"},
  {"res", "/res: come back to life at your bind point (Alt+F1)"},
  {"buffs", "/buffs: what works on you now"},
  {"perks", "/perks: your perks"},
  {"titles", "/titles: the titles you may take"},
  {"settitle", "/settitle code: takes a title"},
  {"customtitle", "/customtitle title: a title of your own"},
  {"eggs", "/eggs: your achievements"},
  {"crimtime", "/crimtime: how long you stay a criminal"},
  {"ears", "/ears: the ears you collected"},
  {"pvp", "/pvp: fight other players, or stop"},
  {"lotl", "/lotl: live off the land, or stop"},
  {"autopickup", "/autopickup [1|0]: pick up while searching (/ap)", {"ap"}},
  {"arms", "/arms: show your weapons, or not (/weapons)", {"weapons"}},
  {"swap", "/swap: exchanges the items of your two hands"},
  {"glowtoggle", "/glowtoggle: your named weapon's glow on or off (/toggleglow)", {"toggleglow"}},
  {"name", "/nameweapon name (or another slot): names a worn item with a certificate"},
  {"listskills", "/listskills: the names of the skills"},
  {"myskills", "/myskills: your skills and points"},
  {"trimskill", "/trimskill skill value: lowers a skill"},
  {"limitskill", "/limitskill skill value: a skill rises no further"},
  {"transferskill", "/transferskill skill: pours a skill into a skill scroll"},
  {"limitstat", "/limitstat stat limit: a stat rises no further"},
  {"remort", "/remort: spreads your stats anew, once"},
  {"respec", "/respec str dex int: spreads your stats anew (paid)"},
  {"respec2", "/respec2 str dex int: the second re-specialisation"},
  {"sendcoins", "/sendcoins amount: sends adamantium coins to your account; another of your characters"
                 .. " gets them when he next enters. Ulla the money changer, in the bank, sells them for gold"},
  {"petname", "/petname name: renames your pet"},
  {"pettransfer", "/pettransfer name: hands your pet to another (/transferpet)", {"transferpet"}},
  {"sign", "/sign text: writes the sign beside your house (/setsign)", {"setsign"}},
  {"setlock", "/setlock 1|0: your house's lock on or off"},
  {"withdraw", "/withdraw: collects your shop's takings"},
  {"setprice", "/setprice price: prices the item your shop shows (/sp item price)", {"sp"}},
  {"rearrange", "/rearrange: sorts your shop or chest (/sort)", {"sort"}},
  {"merchname", "/merchname name: renames your shop (/chestname a chest)", {"chestname"}},
  {"merchremove", "/merchremove: takes your shop away"},
  {"removecontainer", "/removecontainer: takes your chest away"},
  {"movecontainer", "/movecontainer x y [level]: moves your chest"},
  {"createclan", "/createclan tag: founds a clan (/newclan, /makeclan)", {"newclan", "makeclan"}},
  {"claninvite", "/claninvite name: invites a player into your clan"},
  {"join", "/join: joins the clan you were invited to"},
  {"leaveclan", "/leaveclan: leaves your clan"},
  {"listclanmembers", "/listclanmembers: your clan's members (/lcm)", {"lcm"}},
  {"expelmember", "/expelmember name: expels a member"},
  {"setrank", "/setrank member rank: a member's rank (2 and up)"},
  {"abdicate", "/abdicate name: hands the lead to another member"},
  {"setclanname", "/setclanname name: your clan's full name"},
  {"setclantag", "/setclantag tag: your clan's tag"},
  {"dissolveclan", "/dissolveclan: ends your clan"},
  {"delete", "/delete: deletes this character for good"},
  {"script", "/script text: a line for the world's scripts (/s)", {"s"}},
  {"ping", "/ping: answers pong, so that you know the scripts hear you"},
}

-- The game master's words (social/gm_commands.cpp): the game master's set takes them, so
-- they are never called unknown here. A dungeon master's set takes any word it likes: a
-- dungeon master hears no "unknown" from here at all.
GAME_MASTER_WORDS = {"robe", "gag", "ungag", "kick", "stocks", "ban", "jail", "warn", "reset",
                     "resetscoreboard", "rsb", "ctfscoreboard"}

local function usage_of(word)
  for _, entry in ipairs(PLAYER_COMMANDS) do
    if entry[1] == word then return entry[2] end
    for _, other in ipairs(entry[3] or {}) do
      if other == word then return entry[2] end
    end
  end
  if string.sub(word, 1, 4) == "name" and string.len(word) > 4 then return usage_of("name") end
  return nil
end

local function is_game_master_word(word)
  for _, w in ipairs(GAME_MASTER_WORDS) do
    if w == word then return true end
  end
  return false
end

local function send_help(id, word)
  if word ~= "" then
    send_message(id, usage_of(word) or ("No command /" .. word .. ". /help lists them all."))
    return
  end
  send_message(id, "Your commands (/help WORD tells how one is used):")
  local line = ""
  for _, entry in ipairs(PLAYER_COMMANDS) do
    local next_line = line == "" and ("/" .. entry[1]) or (line .. " /" .. entry[1])
    if string.len(next_line) > 60 then
      send_message(id, line)
      next_line = "/" .. entry[1]
    end
    line = next_line
  end
  if line ~= "" then send_message(id, line) end
end

-- The members of the player's party, by name; he is in none when he finds nobody. Player
-- ids are below 100 (get_player_ptr answers nil for a slot nobody holds).
local FIRST_CREATURE_ID = 100
local function send_party(id)
  local names = {}
  for slot = 0, FIRST_CREATURE_ID - 1 do
    local other = get_player_ptr(slot)
    if other ~= nil and slot ~= id and same_party(id, slot) then table.insert(names, other.name) end
  end
  if #names == 0 then
    send_message(id, "You are in no party. /invite NAME asks a player in; /accept joins a party you were asked to.")
  else
    send_message(id, "Your party: " .. table.concat(names, ", ") .. ". /p TEXT talks to it, /leave leaves it.")
  end
end

function player_script(id, text)
  local typed, args = string.match(text, "^(%S*)%s*(.-)%s*$")
  typed = typed or ""
  args = args or ""
  local word = string.lower(typed)
  if word == "ping" then
    send_message(id, "pong [" .. text .. "]")
  elseif word == "help" then
    send_help(id, string.lower(string.match(args, "^/?(%S*)") or ""))
  elseif word == "party" then
    send_party(id)
  elseif word == "quests" then
    send_message(id, "Type /aq for the quests you are on, /cq for those you have done, /q for both.")
  elseif word == "time" then
    send_time(id, false)
    -- The clock is the game's, not the player's: one game minute every two seconds.
    send_message(id, "That is the game's own clock: its day passes in 48 of your minutes.")
  elseif word == "mail" then
    send_message(id, "Letters come by the mail service outside the game; the goods of priority mail are "
                 .. "put in your pack within a minute while you play.")
  else
    local p = get_player_ptr(id)
    if p == nil or p:is_dm() or is_game_master_word(word) or word == "" then return end
    send_message(id, "Unknown command /" .. typed .. ". /help lists the commands (in lower case).")
  end
end
