#include "server/sessions/bans.h"

#include <optional>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "server/players_online.h"
#include "server/sessions/append_line.h"
#include "server/sessions/leaving.h"
#include "world/creatures/player.h"

namespace {

constexpr int BAN_FIELDS = 5;
constexpr char COLOUR_BAN = 19;
const char* const AUTOBANNER = "THE AUTOBANNER";

void add_automatic_lines(const BanMatch& any, const std::string& account, const std::string& address,
                         const std::string& machine_id) {
  if (any.account) {
    if (!any.address)
      add_ban_entry(account, address, machine_id,
                    "Automatically added to ban file by server as account name is banned but this IP isn't");
    if (!any.machine && has_machine_id(machine_id))
      add_ban_entry(account, address, machine_id,
                    "Automatically added to ban file by server as account name is banned but this HDD isn't");
    return;
  }
  if (any.address)
    add_ban_entry(account, address, machine_id,
                  "Automatically added to ban file by server as IP is banned but this account isn't");
  if (any.machine)
    add_ban_entry(account, address, machine_id,
                  "Automatically added to ban file by server as HDD is banned but this account isn't");
}

}  // namespace

std::string ban_file_path() { return server_config.get("ban_file_path") + "banned.txt"; }

bool parse_ban_line(std::string_view line, BanLine& out) {
  if (line.empty() || line[0] == '#') return false;
  std::vector<std::string> fields;
  split(line, "\t", fields);
  fields.resize(BAN_FIELDS);  // missing fields are empty, the date and reason unread
  out.address_prefix = std::move(fields[0]);
  out.account = std::move(fields[1]);
  out.machine_id = std::move(fields[2]);
  return true;
}

bool has_machine_id(const std::string& machine_id) {
  // The client writes its machine as a hexadecimal number; 0 (or no number) is none.
  return parse_hex(machine_id) != 0;
}

BanMatch match_ban_line(const BanLine& line, const std::string& account, const std::string& address,
                        const std::string& machine_id) {
  BanMatch m;
  // An empty field would match everybody: one careless line must not ban every player.
  m.address = !line.address_prefix.empty() && address.compare(0, line.address_prefix.size(), line.address_prefix) == 0;
  m.account = !line.account.empty() && line.account == account;
  m.machine =
      !line.machine_id.empty() && has_machine_id(machine_id) && to_upper(line.machine_id) == to_upper(machine_id);
  return m;
}

bool is_banned(const std::string& account, const std::string& address, const std::string& machine_id) {
  std::optional<std::vector<std::string>> lines = platform::read_text_lines(ban_file_path());
  if (!lines) return false;
  BanMatch any;
  BanLine line;
  for (const std::string& text : *lines) {
    if (!parse_ban_line(text, line)) continue;
    const BanMatch m = match_ban_line(line, account, address, machine_id);
    any.address = any.address || m.address;
    any.account = any.account || m.account;
    any.machine = any.machine || m.machine;
  }
  add_automatic_lines(any, account, address, machine_id);
  return any.address || any.account || any.machine;
}

void add_ban_entry(const std::string& account, const std::string& address, const std::string& machine_id,
                   const std::string& reason) {
  append_line(ban_file_path(), address + "\t" + account + "\t" + machine_id + "\t" + today_string() + "\t" + reason);
}

void ban_player(int slot, const std::string& banned_by, const std::string& reason) {
  const Player* p = in_game_player(slot);
  if (!p) return;
  // The removal leaves the record to the next connection: keep what the ban line needs.
  const std::string name = p->name, account = p->account_name, address = p->ip, machine = p->hdd;
  remove_player(slot, true, true);
  add_ban_entry(account, address, machine, reason);
  writelog("%s has been banned by %s!", name.c_str(), banned_by.c_str());
  if (banned_by == AUTOBANNER) return;
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (i != slot && in_game_player(i))
      net.sckSend(i, "M %c%s has been banned by %s!", COLOUR_BAN, name.c_str(), banned_by.c_str());
}
