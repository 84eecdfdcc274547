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

}  // namespace

int handle_right_click(Packet& pkt) {
  int f[6] = {};
  LineScan scan(pkt.line);
  scan.lit('$');
  int fields = 0;
  while (fields < 6 && scan.number(f[fields])) ++fields;
  const int x = f[0], y = f[1], level = f[2];
  if (fields != 6 || level != pkt.p.map_level || !plausible_coordinate(x) || !plausible_coordinate(y)) {
    refuse_packet(pkt, "%d fields, level %d", fields, level);
    return 0;
  }
  if (!script_right_click(pkt.id, x, y, level)) right_click_action(pkt.id, x, y, level, f[3] != 0, f[5] != 0);
  return 0;
}

int handle_sell_list(Packet& pkt) {
  uint32_t inventory = 0, bank = 0;
  if (!read_checksums(pkt.line, inventory, bank)) {
    refuse_packet(pkt, "checksums missing");
    return 0;
  }
  check_inventory_checksums(pkt.id, inventory, bank);
  plyr_sell_itm(pkt.id);
  return 0;
}

int handle_buy_list(Packet& pkt) {
  uint32_t inventory = 0, bank = 0;
  if (!read_checksums(pkt.line, inventory, bank)) writelog("failed to scanf inv chksums");
  check_inventory_checksums(pkt.id, inventory, bank);
  plyr_buy_itm(pkt.id, false);
  return 0;
}

int handle_hide(Packet& pkt) {
  hide_in_shadows(pkt.id, text_from(pkt.line, 2));
  return 0;
}

int handle_rearrange(Packet& pkt) {
  rearrange_inventory(pkt.id, text_from(pkt.line, 1));
  return 0;
}

int handle_cast(Packet& pkt) {
  plyr_cast_spell(pkt.id, pkt.line, false, Item());
  return 0;
}

int handle_open_chest(Packet& pkt) {
  open_chest(pkt.line, pkt.id);
  return 0;
}

int handle_use(Packet& pkt) {
  if (usedir(pkt.id, pkt.line) == 0) turn_step(pkt.id);
  return 0;
}

int handle_pick_up(Packet& pkt) {
  pick_up_items(pkt.id, pkt.line);
  return 0;
}

int handle_take(Packet& pkt) {
  take_item(pkt.id, pkt.line);
  return 0;
}

int handle_look(Packet& pkt) {
  look_at_square(pkt.line, pkt.id);
  return 0;
}

int handle_talk(Packet& pkt) {
  pkt.p.move_timer = 0;
  srvtalk(pkt.line, pkt.id);
  return 0;
}
