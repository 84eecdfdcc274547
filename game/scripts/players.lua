-- Hooks of a player's life: logging in, commands, titles, achievements and chat.
--
-- The server reports every call of these hooks that finds no function, so each is defined
-- here. Apart from the "ping" command, none has any work to do in this world yet: each
-- does what the server does when the hook fails, that is nothing, or the empty answer.

-- A dungeon master's "test" command: nothing to test.
function test_lua(id, text) end

-- A command word the server does not know, with its arguments. "ping" answers with what it
-- was given, so that a player (or a test) can see that typed commands reach the scripts;
-- no other command is scripted.
function player_script(id, text)
  if string.sub(text, 1, 4) == "ping" then
    send_message(id, "pong [" .. text .. "]")
  end
end

-- A character was made, loaded, or has entered the world: nothing to add.
function new_player(id) end
function load_player(id) end
function post_login(id) end

-- Achievements: there are none, so nobody has one.
function send_achievements(id) end
function check_achievement(id, name) end
function has_achievement(id, name) return 0 end

-- A player sizes up another player: nothing more to say than the server says.
function size_up(id, other) end

-- Meditation at a shrine with enough stat orbs: no scripted rise.
function level_up_at_shrine(id, value) end

-- Titles: the empty text is no title.
function make_title(id) return "" end
function get_skill_title(skill, level, class) return "" end

-- Chat in the player's surroundings: nobody scripted listens.
function local_chat(id, text) end
