#include "server/sessions/login.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/login_protocol.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "server/sessions/accounts.h"
#include "server/sessions/bans.h"
#include "server/sessions/creation_limits.h"
#include "server/sessions/enter_game.h"
#include "server/sessions/account_stocks.h"
#include "server/sessions/leaving.h"
#include "server/sessions/login_line.h"
#include "server/sessions/new_character.h"
#include "server/sessions/placement.h"
#include "server/world_save.h"
#include "services/accounts_file.h"
#include "services/dm_password.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/server_flags.h"
#include "services/server_levels.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

constexpr int ENTERED = 0;
constexpr int REFUSED = 1;
constexpr int BANNED = 2;

int refuse(int slot, const std::string& reply) {
  net.sckSend(slot, "%s", reply.c_str());
  remove_player(slot, Removal::quiet);
  return REFUSED;
}

// What a client without a dungeon-master password sends in its place: no try of one.
constexpr const char* NO_DM_PASSWORD = "x";

// The login's dungeon-master password, tried by the player now in the slot: his account
// (the login's password checked) and his address pay for a wrong one.
bool dm_by_password(int slot, const std::string& typed) {
  return typed != NO_DM_PASSWORD && try_dm_password(slot, typed) == DmPasswordTry::right;
}

std::string players_folder() { return get_server_dir_path("splayers", ""); }

// How often a client that waits for its new character is told he is still being made.
constexpr int64_t STILL_MAKING_EVERY_MS = 2000;

// The account of the login's character: in a single-player game his own name.
std::string account_of_login(const LoginLine& l) { return is_single_player() ? l.character : l.account; }

// Loads an existing character into the slot; the reply to refuse with, or "".
std::string load_character(int slot, const LoginLine& l, bool link_exempt) {
  const int rc = check_password(l.account, l.password, l.character, link_exempt);
  if (rc == PASSWORD_WRONG) {
    writelog("Incorrect passwd (a=%s, c=%s)", l.account.c_str(), l.character.c_str());
    return LOGIN_WRONG_PASSWORD;
  }
  if (rc == CHARACTER_NOT_LINKED) {
    writelog("Character requested not linked (a=%s, c=%s)", l.account.c_str(), l.character.c_str());
    return LOGIN_NOT_LINKED;
  }
  if (rc == FILES_UNREADABLE) return LOGIN_CANNOT_READ;
  Player& p = player_table[slot];
  // The name becomes a file name: the loader refuses anything but a plain player name.
  const int loaded = p.load(l.character, players_folder());
  if (loaded == PLAYER_FILE_UNREADABLE) return LOGIN_CANNOT_READ;
  if (loaded != 0) {
    writelog("Player load error (%s)", l.character.c_str());
    return LOGIN_LOAD_FAILED;
  }
  const std::string path = player_file_path(players_folder(), l.character);
  int error = 0;
  if (player_inventories[slot].load_items(path, &error)) {
    if (error != ENOENT) {
      writelog("error loading inv (%s): cannot read %s (%s)", p.name.c_str(), path.c_str(), std::strerror(error));
      return LOGIN_CANNOT_READ;
    }
    writelog("error loading inv (%s)", p.name.c_str());
    return LOGIN_LOAD_FAILED;
  }
  return "";
}

// Makes the new character in the slot's record; the reply to refuse with, or "". What
// reaches beyond the record (the scripts, the levels) waits until the login is sure to
// succeed (welcome_new_character).
std::string make_character(int slot, const LoginLine& l) {
  if (server_config.is_true("disable_creation")) return LOGIN_NO_CREATION;
  const int rc = check_password(l.account, l.password, l.character, false);
  if (rc == PASSWORD_WRONG) {
    writelog("Incorrect passwd (a=%s, c=%s)", l.account.c_str(), l.character.c_str());
    return LOGIN_WRONG_PASSWORD;
  }
  // His link is added to the accounts file's links: without them nothing can be.
  if (rc == FILES_UNREADABLE) return LOGIN_CANNOT_READ;
  const std::optional<std::vector<AccountLink>> links = read_account_links();
  if (is_name_taken(l.account, l.character, links)) {
    writelog("Invalid name or name already taken (%s)", l.character.c_str());
    return LOGIN_NAME_TAKEN;
  }
  if (is_bad_race_choice(l.race, l.avatar, l.cls, l.gender)) {
    writelog("Invalid race and/or avatar choice.");
    return LOGIN_NO_CREATION;
  }
  const std::string account = account_of_login(l);
  const CreationRefusal refusal =
      new_character_refusal(account, player_table[slot].ip, links ? count_account_characters(*links, account) : 0);
  if (refusal.refused()) {
    writelog("New character %s refused: %s", l.character.c_str(), refusal.logged.c_str());
    if (l.version < LOGIN_VERSION_REASONS) return LOGIN_NO_CREATION;
    return std::string(LOGIN_NO_CREATION) + " " + refusal.told;
  }
  player_table[slot].mknew(slot, l.character, l.avatar, l.cls, "", l.gender, l.race);
  give_starting_inventory(slot);
  return "";
}

void welcome_new_character(int slot, const std::string& name) {
  script_new_player(slot);
  writelog("New player created (%s)", name.c_str());
  if (!server_config.is_true("delete_random_maps_on_new_player")) return;
  ServerLevels& table = server_levels();
  if (is_single_player())
    for (int n = 0; n < table.count(); ++n)
      if (table.map(n)) table.unload(n, 1);
  table.delete_unused_random_maps();
}

// One character never holds two slots, nor does one waiting for his file to reach the
// disk. Names are one character whatever their capitals.
bool character_in_game(int slot, const std::string& name) {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player& other = player_table[i];
    if (i != slot && (other.in_use || other.awaiting_file) && to_lower(other.name) == to_lower(name)) return true;
  }
  return false;
}

void drop_undefined_items(ItemList& inventory) {
  std::vector<Item> undefined;
  for (const item_list_node* node = inventory.head; node; node = node->next)
    if (!wl.is_legit(node->item)) undefined.push_back(node->item);
  for (const Item& item : undefined) inventory.remove(item, -1);
}

// A worn item the inventory no longer holds is not worn either.
void unwear_missing_items(Player& p, const ItemList& inventory) {
  Item* const worn[] = {&p.weapon, &p.shield,   &p.armour, &p.boots, &p.gloves, &p.hat,
                        &p.trousers, &p.ring1, &p.ring2,  &p.amulet, &p.belt};
  for (Item* item : worn)
    if (item->isValid() && inventory.get_qty(*item) == 0) *item = Item();
}

// A character waiting for his first file: its path in the store, the client's program name
// of his login line, whether he was made by this login, and when his client is next told he
// is still being made (0: never, an older client that takes any line for the reply).
struct WaitingFile {
  std::string path, program;
  bool new_character = true;
  int64_t next_word_ms = 0;
};
WaitingFile waiting_files[MAX_PLAYERS];

// He waits out of play, answered nothing but the word that he is still being made, until
// his file is on disk; the loop goes on meanwhile.
void wait_for_file(int slot, const LoginLine& l, bool new_character) {
  Player& p = player_table[slot];
  p.awaiting_file = true;
  const int64_t first_word = l.version >= LOGIN_VERSION_WAITS ? platform::now_ms() + STILL_MAKING_EVERY_MS : 0;
  waiting_files[slot] = {player_file_path(players_folder(), p.name), l.program, new_character, first_word};
}

// A character made a moment ago, whose connection closed while his first file waited,
// logs in again before it has reached the disk: in play now, he and all he did would be
// lost should the server die before it lands, link and file together.
bool first_file_waits(const std::string& name) {
  const std::string path = player_file_path(players_folder(), name);
  return platform::state_file_in_store(path) && !platform::file_exists(path);
}

// The accepted player is told so and enters the game; 0, or 1 when he could not be placed.
int admit(int slot, bool new_character, const std::string& program) {
  Player& p = player_table[slot];
  put_account_in_stocks(slot, p.dm);
  net.sckSend(slot, "%s", LOGIN_ACCEPTED);
  if (!enter_game(slot, new_character, program)) {
    remove_player(slot, Removal::quiet);
    return REFUSED;
  }
  return ENTERED;
}

// The new character's link and his file go to the store together and reach the disk in
// one save, all or none: whenever the server stops he is linked with his file or neither
// is written, so he never stands without the one he needs to log in again. He is placed
// first, so that his file holds where a new character starts whatever becomes of his
// connection (a start level that cannot be loaded ends the login at his admission, once
// more, as for anyone placed there). He is in play only once the save is on disk; the
// loop goes on meanwhile.
int await_first_save(int slot, const LoginLine& l) {
  Player& p = player_table[slot];
  place_entering_player(slot, true);
  if (add_account_character(l.character, p.account_name) != 0) return refuse(slot, LOGIN_CANNOT_READ);
  plr::save(p, &player_inventories[slot], players_folder());
  count_new_character(p.account_name, p.ip);
  commit_waiting_saves_soon();
  wait_for_file(slot, l, true);
  return ENTERED;
}

// A client that waits is told, every few seconds, that its character is still being made.
void tell_still_making(int slot) {
  WaitingFile& w = waiting_files[slot];
  if (w.next_word_ms == 0 || platform::now_ms() < w.next_word_ms) return;
  net.sckSend(slot, "%s", LOGIN_STILL_MAKING);
  w.next_word_ms = platform::now_ms() + STILL_MAKING_EVERY_MS;
}

}  // namespace

void admit_saved_characters() {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Player& p = player_table[slot];
    if (!p.awaiting_file) continue;
    if (platform::state_file_in_store(waiting_files[slot].path)) {
      tell_still_making(slot);
      continue;
    }
    p.awaiting_file = false;
    admit(slot, waiting_files[slot].new_character, waiting_files[slot].program);
  }
}

namespace serverfns {

int get_player_connection(int slot, const std::string& line) {
  TraceScope ts("serverfns::get_player_connection");
  if (slot < 0 || slot >= MAX_PLAYERS) return REFUSED;
  Player& p = player_table[slot];
  if (p.in_use || p.awaiting_file) return REFUSED;
  LoginLine l;
  if (!parse_login_line(line, l)) return refuse(slot, LOGIN_OTHER_VERSION);

  player_inventories[slot].clear();
  p.set_id_and_speed(slot);
  // A dungeon master by password still needs the account's link to the character, unless
  // the account is on the staff list: his account's password is asked all the same.
  const bool link_exempt =
      staff_lists.has_dm_account(l.account) && l.dm_password != NO_DM_PASSWORD && is_dm_password(l.dm_password);
  const std::string refusal = l.new_character ? make_character(slot, l) : load_character(slot, l, link_exempt);
  if (!refusal.empty()) return refuse(slot, refusal);

  p.account_name = account_of_login(l);
  p.hdd = l.machine_id;
  const bool dm = staff_lists.is_dm(slot) || dm_by_password(slot, l.dm_password);
  if (server_config.is_true("enforced_lotl")) p.perks[PERK_LOTL] = true;
  p.dm_invisible = l.hidden && dm;

  // Everything that can still refuse the login comes before anything it does to the
  // world, the scripts or the other players.
  if ((shutdown_countdown > 0 || server_config.get_int("dm_only") != 0) && !dm)
    return refuse(slot, LOGIN_STAFF_ONLY);
  if (character_in_game(slot, p.name)) return refuse(slot, LOGIN_ALREADY_IN);
  if (is_banned(p.account_name, p.ip, p.hdd)) {
    net.sckSend(slot, "%s", LOGIN_BANNED);
    writelog("kicking banned player [%s] ac=%s with ip=%s and hdd=%s", p.name.c_str(), p.account_name.c_str(),
             p.ip.c_str(), p.hdd.c_str());
    remove_player(slot, Removal::quiet);
    return BANNED;
  }

  if (l.new_character) welcome_new_character(slot, l.character);
  script_load_player(slot);
  drop_undefined_items(player_inventories[slot]);
  unwear_missing_items(p, player_inventories[slot]);
  if (dm) {
    writelog("%s has logged on as a DM\n", p.name.c_str());
    p.set_health(HN_INVISIBLE, p.dm_invisible ? -1 : 0);
  }
  p.dm = dm;
  if (l.new_character) return await_first_save(slot, l);
  if (first_file_waits(p.name)) {
    wait_for_file(slot, l, false);
    return ENTERED;
  }
  return admit(slot, false, l.program);
}

}  // namespace serverfns

bool handle_session_line(int slot, const std::string& line) {
  switch (first_char(line)) {
    case 'C':
      serverfns::get_player_connection(slot, line);
      return true;
    case 'q':
      quit_game(slot);
      return true;
    default:
      return false;
  }
}

void handle_line_before_login(int slot, const std::string& line) {
  if (handle_session_line(slot, line)) return;
  // Only the letter is logged: the line may be anything a peer sends before it has shown
  // who it is.
  player_log(slot, "line from id %d before its login dropped (letter %d)", slot,
           static_cast<int>(static_cast<unsigned char>(first_char(line))));
}
