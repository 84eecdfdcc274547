// Request lines handed on to the player actions, the spells and the merchants, whole or
// from a given character, after the checks that belong to the dispatcher.
#include <charconv>
#include <cstdint>
#include <string>

#include "actions/chests.h"
#include "actions/hiding_identify.h"
#include "actions/item_use.h"
#include "actions/pick_up.h"
#include "actions/squares.h"
#include "common/log.h"
#include "rules/spells.h"
#include "server/handlers/packet_handlers.h"
#include "services/inventory_sync.h"
#include "services/player_log_budget.h"
#include "services/script_hooks.h"
#include "social/merchant_lists.h"
#include "social/talk_request.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"
#include "world/levels/line_scan.h"

namespace {

// The text from character `from` on.
std::string text_from(const std::string& line, size_t from) { return line.size() > from ? line.substr(from) : ""; }

// An unsigned 32-bit decimal field (an inventory checksum).
bool read_unsigned(LineScan& scan, uint32_t& out) {
  std::string word;
  if (!scan.word(word, 20)) return false;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool read_checksums(const std::string& line, uint32_t& inventory, uint32_t& bank) {
  LineScan scan(line);
  scan.lit(line.substr(0, 1));
  return read_unsigned(scan, inventory) && read_unsigned(scan, bank);
}

bool plausible_coordinate(int v) { return v >= -MAX_MAP_SIZE && v <= 2 * MAX_MAP_SIZE; }

// The bank sent ahead of a list is news only to one who opens the banker's.
Notice bank_notice(int slot) { return banker_at_hand(slot) ? Notice::announced : Notice::silent; }

}  // namespace

Outcome handle_right_click(Packet& pkt) {
  int f[6] = {};
  LineScan scan(pkt.line);
  scan.lit('$');
  int fields = 0;
  while (fields < 6 && scan.number(f[fields])) ++fields;
  const int x = f[0], y = f[1], level = f[2];
  if (fields != 6 || level != pkt.p.map_level || !plausible_coordinate(x) || !plausible_coordinate(y)) {
    refuse_packet(pkt, "%d fields, level %d", fields, level);
    return Outcome::done;
  }
  if (!script_right_click(pkt.id, x, y, level)) right_click_action(pkt.id, x, y, level, f[3] != 0, f[5] != 0);
  return Outcome::done;
}

Outcome handle_sell_list(Packet& pkt) {
  uint32_t inventory = 0, bank = 0;
  if (!read_checksums(pkt.line, inventory, bank)) {
    refuse_packet(pkt, "checksums missing");
    return Outcome::done;
  }
  check_inventory_checksums(pkt.id, inventory, bank, bank_notice(pkt.id));
  plyr_sell_itm(pkt.id);
  return Outcome::done;
}

Outcome handle_buy_list(Packet& pkt) {
  uint32_t inventory = 0, bank = 0;
  if (!read_checksums(pkt.line, inventory, bank)) player_log(pkt.id, "failed to scanf inv chksums");
  check_inventory_checksums(pkt.id, inventory, bank, bank_notice(pkt.id));
  plyr_buy_itm(pkt.id, false);
  return Outcome::done;
}

Outcome handle_hide(Packet& pkt) {
  hide_in_shadows(pkt.id, text_from(pkt.line, 2));
  return Outcome::turn;
}

Outcome handle_rearrange(Packet& pkt) {
  rearrange_inventory(pkt.id, text_from(pkt.line, 1));
  return Outcome::done;
}

Outcome handle_cast(Packet& pkt) {
  plyr_cast_spell(pkt.id, pkt.line, false, Item());
  return Outcome::turn;
}

Outcome handle_open_chest(Packet& pkt) {
  open_chest(pkt.line, pkt.id);
  return Outcome::turn;
}

Outcome handle_use(Packet& pkt) {
  // A use that counts takes the turn; a refused one, or one a script made free, does not.
  return usedir(pkt.id, pkt.line) == 0 ? Outcome::turn : Outcome::done;
}

Outcome handle_pick_up(Packet& pkt) {
  pick_up_items(pkt.id, pkt.line);
  return Outcome::turn;
}

Outcome handle_take(Packet& pkt) {
  take_item(pkt.id, pkt.line);
  return Outcome::done;
}

Outcome handle_look(Packet& pkt) {
  look_at_square(pkt.line, pkt.id);
  return Outcome::done;
}

Outcome handle_talk(Packet& pkt) {
  pkt.p.move_timer = 0;
  // "t x y carried bank": the square, and the client's checksums of inventory and bank.
  LineScan scan(pkt.line);
  int x = 0, y = 0;
  uint32_t carried = 0, bank = 0;
  if (!scan.lit('t') || !scan.number(x) || !scan.number(y) || !read_unsigned(scan, carried) ||
      !read_unsigned(scan, bank)) {
    refuse_packet(pkt, "fields missing");
    return Outcome::done;
  }
  if (!plausible_coordinate(x) || !plausible_coordinate(y)) {
    refuse_packet(pkt, "square %d %d", x, y);
    return Outcome::done;
  }
  talk_to_square(pkt.id, x, y, carried, bank);
  return Outcome::done;
}
