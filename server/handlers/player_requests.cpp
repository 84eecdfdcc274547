// The small requests the dispatcher answers itself: picking up all around ("G"), spending
// stat orbs ("H"), meditating ("e"), hot keys ("n"), the light ("z"), crafting ("c"), a
// view refresh ("F"), readiness ("+"), the inventory ("i"), a level file ("L"), and the
// login and quit lines ("C", "q").
#include <cinttypes>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "actions/item_use.h"
#include "actions/pick_up.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "rules/experience.h"
#include "server/handlers/packet_handlers.h"
#include "server/sessions/leaving.h"
#include "server/sessions/login.h"
#include "services/inventory_sync.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "social/crafting.h"
#include "social/staff_jobs.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/level_transfer.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_item.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The squares "G" picks up from, in order: the eight around, then his own.
constexpr int AROUND[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};
constexpr int MAX_SHORT = 32767;
// About as many items as "G" takes in one pass of the main loop (whole piles each).
constexpr int PICK_UP_ITEMS_PER_STEP = 32;

// An item text from a client: control bytes go, since the item may be saved and sent on.
Item client_item(const std::string& text) { return Item(strip_control_bytes(text)); }

// The fields of the crafting lines "cm" and "ci": an item, a skill and the tool.
struct CraftingFields {
  Item item;
  int skill = 0;
  Item tool;
};

bool read_crafting_fields(const Packet& pkt, const char* head, CraftingFields& out) {
  LineScan scan(pkt.line);
  std::string item_text, tool_text;
  if (!scan.lit(head) || !scan.word(item_text, MAX_ITEM_TEXT) || !scan.number(out.skill) ||
      !scan.word(tool_text, MAX_ITEM_TEXT)) {
    refuse_packet(pkt, "fields missing");
    return false;
  }
  out.item = client_item(item_text);
  out.tool = client_item(tool_text);
  return true;
}

// "cm product skill tool": the product made by its recipe at the skill, with the tool.
void make_by_recipe(const Packet& pkt) {
  CraftingFields f;
  if (!read_crafting_fields(pkt, "cm", f)) return;
  if (f.skill < 0 || f.skill >= MAX_SKILLS) {
    refuse_packet(pkt, "skill %d", f.skill);
    return;
  }
  if (f.item == Item(0) || f.tool == Item(0)) {
    refuse_packet(pkt, "no product or no tool");
    return;
  }
  make_recipe(pkt.id, f.item, f.skill, f.tool);
}

// "ci first skill tool": one crafting step with the tool, the first ingredient chosen.
void craft_with_tool(const Packet& pkt) {
  CraftingFields f;
  if (!read_crafting_fields(pkt, "ci", f)) return;
  net.set_group_send();
  if (crafting.craft(f.skill, pkt.id, f.tool, get_material(f.item), get_to_mod(f.item), get_modifier(f.item), f.item) ==
      0)
    net.sckSend(pkt.id, "Cm %d %s", f.skill, f.tool.str().c_str());
  net.group_send_flush();
}

// "G": the squares around the player where he stood when he asked, one after the other,
// each pile whole. Every item taken costs its lines (what he got, a witness's remark to
// everyone near) and their batches: a step takes whole squares until it has taken about
// PICK_UP_ITEMS_PER_STEP items, and the next squares wait for the next pass, so a ground
// full of items never holds the loop up (a single pile is still taken in one step). His
// further lines wait meanwhile (staff_jobs.h); the players near see the piles' end once.
class PickUpAround : public StaffJob {
 public:
  PickUpAround(int slot, const Player& p) : slot_(slot), level_(p.map_level), x_(p.x), y_(p.y) {}

  bool step() override {
    int taken = 0;
    // A pile sends one line per item taken: they leave as one batch.
    net.set_group_send();
    while (next_ < std::size(AROUND) && taken < PICK_UP_ITEMS_PER_STEP) {
      const int x = x_ + AROUND[next_][0], y = y_ + AROUND[next_][1];
      ++next_;
      const SMap* map = get_loaded_map(level_);
      if (!map || map->get_item_code(x, y).intVal() == -1) continue;
      const int pile = pile_records(*map, x, y);
      if (!pick_up_at(slot_, x, y, level_, true)) continue;
      picked_ = true;
      taken += pile;
    }
    const bool done = next_ == std::size(AROUND);
    if (done && picked_)
      if (Player* p = in_game_player(slot_)) update_everyones_fov(p, -1, -1, -1);
    net.group_send_flush();
    return done;
  }

 private:
  static int pile_records(const SMap& map, int x, int y) {
    int n = 0;
    for (const MapItem* rec = map.get_item_ptr(x, y); rec; rec = rec->next) ++n;
    return n;
  }

  const int slot_, level_, x_, y_;
  size_t next_ = 0;
  bool picked_ = false;
};

}  // namespace

Outcome handle_pick_up_around(Packet& pkt) {
  start_staff_job(pkt.id, std::make_unique<PickUpAround>(pkt.id, pkt.p));
  return Outcome::turn;
}

Outcome handle_stat_orbs(Packet& pkt) {
  Player& p = pkt.p;
  LineScan scan(pkt.line);
  int a = 0, b = 0, c = 0;
  scan.lit('H');
  if (!scan.number(a) || !scan.number(b) || !scan.number(c)) {
    check_level(pkt.id);
    return Outcome::done;
  }
  if (a < 0 || b < 0 || c < 0) {
    refuse_packet(pkt, "negative orbs %d %d %d", a, b, c);
    return Outcome::done;
  }
  const int64_t spent = int64_t{a} + b + c;
  if (spent > p.stat_orbs) {
    refuse_packet(pkt, "%" PRId64 " orbs spent, %d held", spent, p.stat_orbs);
    return Outcome::done;
  }
  p.bump_stats(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
  p.stat_orbs -= static_cast<int>(spent);
  const int orbs_per_level = server_config.get_int("level_up_orbs");
  if (orbs_per_level > 0) p.lvl = static_cast<short>(std::min<int64_t>(MAX_SHORT, p.lvl + spent / orbs_per_level));
  sync_stats(pkt.id);
  script_level_up(pkt.id);
  check_level(pkt.id);
  return Outcome::done;
}

Outcome handle_meditate(Packet& pkt) {
  Player& p = pkt.p;
  if (p.get_health(HN_MOUNTED) != 0) {
    send_message(pkt.id, "Not while mounted!");
    return Outcome::done;
  }
  if (p.get_health(HN_FLYING) != 0) {
    send_message(pkt.id, "Not while flying or levitating!");
    return Outcome::done;
  }
  if (p.get_health(HN_MEDITATING) != 0) return Outcome::done;
  p.set_health(HN_MEDITATING, -1);
  sync_health(pkt.id);
  net.sckSend(pkt.id, "M You begin meditating ...");
  update_everyones_fov(&p, -1, -1, -1);
  return Outcome::done;
}

Outcome handle_key_binding(Packet& pkt) {
  Player& p = pkt.p;
  LineScan scan(pkt.line);
  std::string kind, text;
  int slot = 0;
  if (!scan.lit('n') || !scan.word(kind, 1) || !scan.number(slot) || !scan.word(text, MAX_PACKET_LENGTH)) {
    refuse_packet(pkt, "fields missing");
    return Outcome::done;
  }
  if (slot < 0 || slot >= MAX_BINDS) {
    refuse_packet(pkt, "key slot %d", slot);
    return Outcome::done;
  }
  const size_t i = static_cast<size_t>(slot);
  if (kind == "i") {
    p.item_binds[i] = client_item(text);
    p.spell_binds[i] = -1;
  } else if (kind == "s") {
    const int spell = Item(text).intVal();
    if (spell != -1 && !spells.is_valid_id(spell)) {
      refuse_packet(pkt, "spell %d", spell);
      return Outcome::done;
    }
    p.spell_binds[i] = spell;
    p.item_binds[i] = Item();
  } else {
    refuse_packet(pkt, "kind of binding");
  }
  return Outcome::done;
}

Outcome handle_light(Packet& pkt) {
  Player& p = pkt.p;
  LineScan scan(pkt.line);
  int on = 0;
  scan.lit('z');
  scan.number(on);
  if (on == 1) {
    // Lighting up is using the torch of the settings.
    usedir(pkt.id, sprintf_to_string("U %" PRIx32 " %d %d %d 0", server_config.get_hex("bcode_torch"), p.x, p.y,
                                     p.map_level));
  } else if (p.get_torch() != 0) {
    p.extinguish_torch();
    net.sckSend(pkt.id, "M Light source extinguished!");
    sync_all(pkt.id);
  }
  return Outcome::turn;
}

Outcome handle_crafting(Packet& pkt) {
  // Every crafting line takes the turn, a refused one too.
  const std::string& line = pkt.line;
  if (line.size() < 2)
    refuse_packet(pkt, "no crafting request");
  else if (line[1] == 'm')
    make_by_recipe(pkt);
  else if (line[1] == 'i')
    craft_with_tool(pkt);
  else
    refuse_packet(pkt, "crafting request '%c'", line[1] >= 32 ? line[1] : '?');
  return Outcome::turn;
}

Outcome handle_view_refresh(Packet& pkt) {
  compute_and_send_fov(&pkt.p, 0, 0, 0);
  return Outcome::done;
}

// The dispatcher has set the ready flag already.
Outcome handle_ready(Packet&) { return Outcome::done; }

Outcome handle_inventory_request(Packet& pkt) {
  send_inventory(pkt.id, Notice::silent);
  compute_and_send_fov(&pkt.p, 0, 0, 0);
  return Outcome::done;
}

Outcome handle_level_request(Packet& pkt) {
  if (send_map(pkt.id, pkt.line) == 0) return Outcome::done;
  // A client that asks for a level it cannot have is out of step for good.
  pkt.p.x = -1;
  remove_player(pkt.id, Removal::announced | Removal::saved);
  return Outcome::done;
}

Outcome handle_session(Packet& pkt) {
  if (pkt.line[0] == 'C') {
    // A player in the game cannot log in again.
    if (serverfns::get_player_connection(pkt.id, pkt.line) != 0) refuse_packet(pkt, "already in the game");
    return Outcome::done;
  }
  handle_session_line(pkt.id, pkt.line);
  return Outcome::done;
}
