/*
 * Builds the whole list in memory and replaces the file in one write; with nobody to list, the
 * file becomes empty.
 */
#include "server/whos_online.h"

#include "common/utils.h"
#include "platform/atomic_file.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

constexpr int AFK_SECONDS = 300;

std::string whos_online_path() { return get_server_dir_path("etc", "whosonline.txt"); }

}  // namespace

std::string whos_online_line(const Player& p) {
  std::string suffix;
  // The bracket opened here or on the next line is closed once below: level 12 with move_timer at
  // 300 gives " (12, afk)", and without levels " (afk)".
  if (PLAYER_LEVELS) suffix = " (" + std::to_string(p.lvl);
  if (p.move_timer >= AFK_SECONDS) suffix += suffix.empty() ? " (afk" : ", afk";
  if (!suffix.empty()) suffix += ')';
  return p.name + suffix + '\n';
}

void write_whos_online() {
  std::string text;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && !is_hidden_dm(*p)) text += whos_online_line(*p);
  }
  platform::write_file_atomically(whos_online_path(), text);
}

void empty_whos_online() { platform::write_file_atomically(whos_online_path(), ""); }
