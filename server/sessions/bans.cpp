#include "server/sessions/bans.h"

#include <optional>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/loopback.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/file_stamp.h"
#include "platform/textfile.h"
#include "server/sessions/leaving.h"
#include "services/append_line.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

constexpr int BAN_FIELDS = 5;
const char* const AUTOBANNER = "THE AUTOBANNER";
const char* const AUTOMATIC_REASON = "Automatically added to ban file by server";

// The ban file as last read, kept while its stamp says it has not changed since.
struct ReadBanFile {
  std::string path;
  platform::FileStamp stamp;
  bool trusted = false;
  std::vector<BanLine> lines;
};
ReadBanFile read_ban_file;

// The lines of the ban file; nothing when it cannot be read.
const std::vector<BanLine>* ban_lines() {
  const std::string path = ban_file_path();
  const int64_t read_at = platform::wall_clock_ns();
  const std::optional<platform::FileStamp> stamp = platform::file_stamp(path);
  if (stamp && read_ban_file.trusted && read_ban_file.path == path && read_ban_file.stamp == *stamp)
    return &read_ban_file.lines;
  read_ban_file.trusted = false;
  std::optional<std::vector<std::string>> texts = platform::read_text_lines(path);
  if (!texts) return nullptr;
  read_ban_file.lines.clear();
  BanLine line;
  for (const std::string& text : *texts)
    if (parse_ban_line(text, line)) read_ban_file.lines.push_back(line);
  read_ban_file.path = path;
  if (stamp) {
    read_ban_file.stamp = *stamp;
    read_ban_file.trusted = platform::stamp_settled_before(*stamp, read_at);
  }
  return &read_ban_file.lines;
}

// The lines of the file as this login found them, and how many it has added.
struct KnownBanLines {
  const std::vector<BanLine>& in_file;
  int added = 0;
};

// Whether the server may add a line for this account: no line of the file bans it yet
// with this machine or address, and it has fewer than the most lines of the server's own.
bool automatic_line_wanted(const KnownBanLines& known, const std::string& account, const std::string& address,
                           const std::string& machine_id) {
  int automatic = known.added;
  for (const BanLine& line : known.in_file) {
    if (line.account.empty() || line.account != account) continue;
    const BanMatch m = match_ban_line(line, account, address, machine_id);
    if (m.address || m.machine) return false;
    if (line.automatic) ++automatic;
  }
  return automatic < MAX_AUTOMATIC_BAN_LINES;
}

// Every client of a loopback server runs on the server's own machine and sends its id: a
// line the server writes by itself for such a peer names the account alone, or it would
// ban every account of the server.
std::string automatic_machine_id(const std::string& address, const std::string& machine_id) {
  return is_loopback_address(address) ? std::string() : machine_id;
}

void add_automatic_line(KnownBanLines& known, const std::string& account, const std::string& address,
                        const std::string& machine_id, const char* why) {
  if (!automatic_line_wanted(known, account, address, machine_id)) return;
  add_ban_entry(account, address, automatic_machine_id(address, machine_id), std::string(AUTOMATIC_REASON) + why);
  ++known.added;
}

void add_automatic_lines(const std::vector<BanLine>& lines, const BanMatch& any, const std::string& account,
                         const std::string& address, const std::string& machine_id) {
  KnownBanLines known{lines};
  // A loopback address can never be banned: there is no address to add, nor (see
  // automatic_machine_id) a machine.
  const bool real_address = !address.empty() && !is_loopback_address(address);
  if (any.account) {
    if (!any.address && real_address)
      add_automatic_line(known, account, address, machine_id, " as account name is banned but this IP isn't");
    if (!any.machine && has_machine_id(machine_id) && !is_loopback_address(address))
      add_automatic_line(known, account, address, machine_id, " as account name is banned but this HDD isn't");
    return;
  }
  if (any.address)
    add_automatic_line(known, account, address, machine_id, " as IP is banned but this account isn't");
  if (any.machine)
    add_automatic_line(known, account, address, machine_id, " as HDD is banned but this account isn't");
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
  out.automatic = fields[4].rfind(AUTOMATIC_REASON, 0) == 0;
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
  // Every player of a loopback server has the same address: banning it would ban them all.
  m.address = !line.address_prefix.empty() && !is_loopback_address(address) &&
              !is_loopback_address(line.address_prefix) &&
              address.compare(0, line.address_prefix.size(), line.address_prefix) == 0;
  m.account = !line.account.empty() && line.account == account;
  m.machine =
      !line.machine_id.empty() && has_machine_id(machine_id) && to_upper(line.machine_id) == to_upper(machine_id);
  return m;
}

bool is_banned(const std::string& account, const std::string& address, const std::string& machine_id) {
  const std::vector<BanLine>* lines = ban_lines();
  if (!lines) return false;
  BanMatch any;
  for (const BanLine& line : *lines) {
    const BanMatch m = match_ban_line(line, account, address, machine_id);
    any.address = any.address || m.address;
    any.account = any.account || m.account;
    any.machine = any.machine || m.machine;
  }
  add_automatic_lines(*lines, any, account, address, machine_id);
  return any.address || any.account || any.machine;
}

void add_ban_entry(const std::string& account, const std::string& address, const std::string& machine_id,
                   const std::string& reason) {
  const std::string written_address = is_loopback_address(address) ? std::string() : address;
  append_line(ban_file_path(), written_address + "\t" + account + "\t" + machine_id + "\t" + today_string() + "\t" + reason);
}

void ban_player(int slot, const std::string& banned_by, const std::string& reason) {
  const Player* p = in_game_player(slot);
  if (!p) return;
  // The removal leaves the record to the next connection: keep what the ban line needs.
  const std::string name = p->name, account = p->account_name, address = p->ip;
  const std::string machine = banned_by == AUTOBANNER ? automatic_machine_id(address, p->hdd) : p->hdd;
  remove_player(slot, Removal::announced | Removal::saved);
  add_ban_entry(account, address, machine, reason);
  log_record("%s has been banned by %s!", name.c_str(), banned_by.c_str());
  if (banned_by == AUTOBANNER) return;
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (i != slot && in_game_player(i))
      net.sckSend(i, "M %c%s has been banned by %s!", COLOUR_BAN, name.c_str(), banned_by.c_str());
}
