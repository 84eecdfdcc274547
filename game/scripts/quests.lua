-- The quests' hooks (the quest files are in quests/). Captain Brannock sends nobody out
-- to face the poacher who is badly hurt, and thanks those who come back. A requirement
-- hook answers with a number: 1 stops the talk, 0 lets it go on.
function quest_requirement_002(quest, id, npc)
  local p = get_player_ptr(id, false)
  if p and p.hp * 2 < p:get_hp_max() then
    send_npc_reply(id, "You are in no state to fight. Get yourself mended first.", npc)
    return 1
  end
  return 0
end

function quest_reward_002(quest, id)
  send_message(id, "The captain claps you on the shoulder: the town is safer for it.")
end
