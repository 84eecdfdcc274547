-- Riverford's folk and what they say. The conversation files in sdat/conversations hold
-- their keyword replies; these functions set them up and answer what the files cannot.

-- The town's spawners put their guards and villagers to work: a character answers words
-- spoken to it only when it has something to say, and its lines in the conversation files
-- are found by its name.
function town_guard_posted(guard, n)
  guard:set_name("Town guard")
  guard.talk_line = "Move along, citizen."
end

function villager_about(villager, n)
  villager:set_name("Villager")
  villager.talk_line = "Good day to you."
end

-- Mirela answers for herself: her herbs; to anything else she gives the answers every
-- character has (her name, her work, the time).
function mirela_chat(npc, word, text)
  if word:find("^herb") or word:find("^sage") then
    return "Sage for the stomach, yarrow for cuts. Everything on my stall is fresh."
  end
  return ""
end

-- "sack" to the miller: he hands over a sack of flour and says so.
function miller_sack(npc, id)
  send_npc_reply(id, "There you are: a sack for the bakery. Mind, it is heavy.", npc)
end
