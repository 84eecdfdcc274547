/*
 * Keeps the two sets of staff account names, filled from text files, and answers whether the
 * player in a slot belongs to either. The slot leads to a player record, and that record's account
 * name is looked up in the set.
 */
#include "services/staff_lists.h"

#include <optional>
#include <vector>

#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "world/creatures/player.h"

StaffLists staff_lists;

namespace {

// Reads one list file into `names`: one name a line, trimmed, empty lines skipped. A file
// that cannot be opened leaves `names` as it was; false then.
bool read_names(const char* file, std::set<std::string>& names) {
  std::optional<std::vector<std::string>> lines = platform::read_text_lines(get_server_dir_path("sdat", file));
  if (!lines) return false;
  // Cleared only once the file has been read, so a failed reload leaves the staff in place; a file
  // that opens but has no names empties the list.
  names.clear();
  for (const std::string& line : *lines) {
    std::string name = trim2(line);
    if (!name.empty()) names.insert(std::move(name));
  }
  return true;
}

// The range check comes before the index; null makes both slot questions answer false.
const Player* slot_record(int slot) { return slot >= 0 && slot < MAX_PLAYERS ? &player_table[slot] : nullptr; }

}  // namespace

int StaffLists::load() {
  int rc = 0;
  // One file's failure does not keep the other from loading.
  if (!read_names("gms.txt", gm_names)) ++rc;
  if (!read_names("dms.txt", dm_names)) ++rc;
  return rc;
}

bool StaffLists::is_gm(int slot) const {
  const Player* p = slot_record(slot);
  return p && gm_names.count(p->account_name) > 0;
}

bool StaffLists::is_dm(int slot) const {
  const Player* p = slot_record(slot);
  return p && has_dm_account(p->account_name);
}

void StaffLists::send_lists(int slot) const {
  for (const std::string& name : dm_names) net.sckSend(slot, "M DM %s", name.c_str());
  for (const std::string& name : gm_names) net.sckSend(slot, "M GM %s", name.c_str());
}

int load_staff_lists() { return staff_lists.load(); }
