// The server's lines that keep the client's copy of the inventory in step ('I', 'J', 'k',
// 'l'), fill the merchant and crafting lists ('u', 'c'), and tell of skills, spells and
// the party ('S', 's', 'p').
#include "client/item_messages.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/level_cells.h"
#include "client/list_fill.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"
#include "client/server_text_limits.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "world/levels/line_scan.h"

namespace {

// "<item> <quantity> <quiet>" after the letter.
struct ItemLine {
  // Set only once the whole line has been read, so a refused line leaves it a default Item.
  Item item;
  std::string text;
  int quantity = 0, quiet = 0;
};

// The reads are chained, so the first field that fails ends them; text may be filled by then, and
// callers drop the line on false.
bool read_item_line(char letter, const std::string& line, ItemLine& out) {
  LineScan s(line);
  if (!(s.lit(letter) && s.word(out.text, MAX_ITEM_TEXT) && s.number(out.quantity) && s.number(out.quiet))) return false;
  out.item = Item(out.text);
  return true;
}

// Only the space separates fields, and a run of spaces yields no empty field: "k  a b 1" still
// gives four.
std::vector<std::string> split_blanks(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The first equipment slot holding the item, in the order a changed code is looked for.
Item* worn_slot_holding(const Item& item) {
  Item* slots[] = {&me.weapon, &me.shield, &me.armour, &me.hat,    &me.gloves, &me.boots,  &me.ring1,
                   &me.ring2,  &me.amulet, &me.belt,   &me.trousers, &me.sigil1, &me.sigil2, &me.sigil3};
  // Only the first match is returned: with equal rings on both hands, ring1 is changed and ring2
  // keeps its code. The pointer leads into me, so writing through it changes what is worn.
  for (Item* slot : slots)
    if (*slot == item) return slot;
  return nullptr;
}

}  // namespace

// Adds the items first and reports them afterwards; coins, tokens and other items then part ways
// by base code.
void receive_item(const std::string& line) {
  TraceScope ts("receive item");
  ts.log("pkt is %s", line.c_str());
  ItemLine in;
  if (!read_item_line('I', line, in)) return;
  // Nothing is added for a code that names no item, though the panel is still redrawn.
  if (!is_item_code(in.item)) {
    ts.log("dud item recieved: code=%s\n", in.item.str().c_str());
    display().playerstats(false);
    return;
  }
  if (in.quantity < 1) return;
  {
    ListFill fill(inventory, inventory_bound());
    // When the list takes no entry the handler ends here, so no message claims an item that was
    // not added.
    if (!fill.add(in.item, in.quantity, 1)) return;
  }
  const int base = get_base_code(in.item);
  if (base == BASE_GOLD_COINS) {
    display().playerstats(false);
    if (!in.quiet)
      display().msg("You got %d %s.", in.quantity,
                    common_config.get(in.quantity == 1 ? "currency_long_single" : "currency_long").c_str());
    return;
  }
  // Tokens come in without a message or a redraw of the panel.
  if (base == BASE_TOKEN) return;
  // The quiet field silences the message alone; the panel below is redrawn either way.
  if (!in.quiet) {
    const int colour = display().item_colour_code(in.item);
    const std::string name = wl.get_full_name(in.item);
    if (in.quantity == 1)
      display().msg("%c%s%c added to your inventory.", colour, name.c_str(), COLOUR_WHITE);
    else if (wl.get_type(in.item) == ITEM_TORSO)
      display().msg("%c%s%c added to inventory (%d pieces).", colour, name.c_str(), COLOUR_WHITE, in.quantity);
    else
      display().msg("%c%s%c added to inventory (%d in total).", colour, name.c_str(), COLOUR_WHITE, in.quantity);
  }
  display().playerstats(false);
}

void handle_removed_item(const std::string& line) {
  ItemLine in;
  if (!read_item_line('J', line, in)) return;
  // The removal comes before the redraw, so that the panel is drawn from the reduced inventory.
  inventory.remove(in.item, in.quantity);
  display().playerstats(false);
  if (get_base_code(in.item) != BASE_TOKEN && !in.quiet)
    display().msg("%s (x%d) removed from inventory!", wl.get_full_name(in.item).c_str(), in.quantity);
}

// Expects "k old new whole" with exactly four fields. Any last field but "1" counts as not whole.
void handle_item_code_change(const std::string& line) {
  const std::vector<std::string> f = split_blanks(line);
  if (f.size() != 4 || f[0] != "k") return;
  const Item old_item(f[1]), new_item(f[2]);
  const bool whole = f[3] == "1";
  inventory.change_item(old_item, new_item, whole);
  // The list on show may hold the same item, so it gets the same change as the inventory.
  selection_list.change_item(old_item, new_item, whole);
  if (Item* slot = worn_slot_holding(old_item)) *slot = new_item;
  // A curse the server put on in secret must not show through a changed hotkey.
  Item secretly_cursed = old_item;
  // Builds the code the old item would have with a hidden curse on it. When the new code is just
  // that, the hotkeys keep the old code and nothing is sent.
  set_as_cursed(secretly_cursed);
  if (new_item == secretly_cursed) return;
  // Unlike the worn slot, every hotkey holding the old code is changed, and each one is reported
  // to the server by its index.
  for (int i = 0; i < MAX_BINDS; ++i) {
    if (me.item_binds[i] != old_item) continue;
    me.item_binds[i] = new_item;
    net.sckSend("n i %d %s", i, new_item.str().c_str());
  }
}

// The third character chooses the work: 'u' lifts curses, anything else identifies. From the fifth
// character on come an optional hexadecimal checksum and a reveal number, so "l u 1a2b 1" uncurses
// with sum 0x1a2b and reveal 1.
void handle_identify(const std::string& line) {
  if (line.size() <= 4) return;
  const bool uncurse = line[2] == 'u';
  LineScan s(std::string_view(line).substr(4));
  int server_sum = 0, reveal = 0;
  const bool have_sum = s.hex(server_sum);
  if (have_sum) s.number(reveal);
  for (item_list_node* n = inventory.head; n; n = n->next) {
    Item& item = n->item;
    // Banked and hidden items are passed over in both modes.
    if (is_in_bank(item) || is_hidden(item)) continue;
    if (!uncurse) {
      if (!is_unidentified(item)) continue;
      identify(item);
      display().msg("%s identified!", wl.get_full_name(item).c_str());
    } else {
      if (!is_cursed(item)) continue;
      // A hidden curse stays in place, and unannounced, unless the server sent a nonzero reveal or
      // the player's HN_DETECT_TRAPS value is nonzero.
      if (curse_is_hidden(item) && reveal == 0 && me.get_health(HN_DETECT_TRAPS) == 0) continue;
      remove_curse(item);
      display().msg("%s uncursed!", wl.get_full_name(item).c_str());
    }
  }
  // The loop changed item codes inside the nodes, past the list's own methods, so the weight is
  // worked out again here.
  inventory.calc_weight();
  // Compares the client's copy with the server's sum after all the changes; a difference is
  // answered with "i". The cast lets a sum with its top bit set compare as plain bits.
  if (have_sum && inventory.checksum(false) != static_cast<uint32_t>(server_sum)) net.sckSend("i");
}

// One line carries many entries, each led by "u:". After the first two characters are dropped,
// "u:abc 5 20u:def -1 3" splits into "abc 5 20" and "def -1 3".
void handle_buy_list_entries(const std::string& line) {
  if (line.size() < 2) return;
  const std::string_view text = std::string_view(line).substr(2);
  ListFill fill(selection_list, selection_list_bound());
  size_t at = 0;
  // After the last entry at becomes size + 2, which ends the loop; at equal to size gives an empty
  // piece that fails to parse.
  while (at <= text.size()) {
    size_t end = text.find("u:", at);
    if (end == std::string::npos) end = text.size();
    LineScan s(text.substr(at, end - at));
    std::string item;
    int quantity = 0, price = 0;
    // An entry that does not parse is skipped and the rest are still read.
    if (s.word(item, MAX_ITEM_TEXT) && s.number(quantity) && s.number(price)) {
      // A stock of -1 is unlimited; a list node holds it as it stands.
      if (item_list_node* n = fill.add(Item(item), 1, price, true)) n->quantity = quantity;
    }
    at = end + 2;
  }
}

void handle_crafting_entry(const std::string& line) {
  LineScan s(line);
  std::string item;
  if (!s.lit('c') || !s.word(item, MAX_ITEM_TEXT)) return;
  // The item "0" starts a new list; each later line adds one recipe to it.
  if (item == "0") {
    selection_list.clear();
    display().msg("What would you like to make?");
    return;
  }
  int quantity = 0, slot = 0, shown = 0, time_ms = 0;
  if (!(s.number(quantity) && s.number(slot) && s.number(shown) && s.number(time_ms))) return;
  ListFill fill(selection_list, selection_list_bound());
  // The slot goes in where the buy list passes its price, and the real quantity replaces the 1
  // afterwards.
  item_list_node* n = fill.add(Item(item), 1, slot, true);
  if (!n) return;
  n->quantity = quantity;
  const size_t at = line.find('@');
  // The recipe text is all that follows the first '@', blanks included, cut to MAX_RECIPE_TEXT;
  // without an '@' it is empty.
  n->text = at == std::string::npos ? "" : line.substr(at + 1, MAX_RECIPE_TEXT);
  // The node's x and y carry the shown number and the time in milliseconds here.
  n->x = shown;
  n->y = time_ms;
}

void handle_skill_value(const std::string& line) {
  LineScan s(line);
  int skill = 0;
  std::string value_text;
  if (!(s.lit('S') && s.number(skill) && s.word(value_text, 64))) return;
  char* end = nullptr;
  const float value = std::strtof(value_text.c_str(), &end);
  // Refuses text that is no number, NaN, infinities and sizes above a million, which also keeps
  // the cast to int below within range.
  if (end == value_text.c_str() || !std::isfinite(value) || std::fabs(value) > 1e6f) return;
  // Both limits are needed: one is the number of skills in the data, the other guards the skills
  // array.
  const bool known = skill >= 0 && skill < sc.max_skills() && skill < MAX_SKILLS;
  const float old = known ? me.skills[skill] : 0.0f;
  if (known) me.skills[skill] = value;
  // A rise is told only when it reaches a new whole number, a fall always: 4.2 to 4.7 is silent,
  // 4.9 to 5.0 reports 5, and 5.3 to 5.1 reports 5 too.
  if (std::floor(value) > std::floor(old) || value < old)
    display().msg("%cYour skill in %s is now %d.", COLOUR_PROGRESS, sc.get_skillname(known ? skill : 0).c_str(),
                  static_cast<int>(value));
  display().playerstats(false);
}

void handle_learn_spell(const std::string& line) {
  LineScan s(line);
  int spell = 0;
  if (!(s.lit('s') && s.number(spell))) return;
  // The id is checked before the player's spells are asked about it, and a spell already known is
  // not learned twice.
  if (spells.is_valid_id(spell) && !me.has_spell(spell)) me.learn_spell(spell);
}

void handle_party(const std::string& line) {
  if (line.size() < 2) return;
  LineScan s(std::string_view(line).substr(2));
  int v[11] = {};
  int read = 0;
  // Reads up to eleven numbers, the third in hexadecimal, and stops at the first that fails. The
  // count then tells the form of the line: "p 2" clears the party, "p 0 57" removes member 57, and
  // eleven numbers update a member.
  for (; read < 11; ++read) {
    const bool ok = read == 2 ? s.hex(v[read]) : s.number(v[read]);
    if (!ok) break;
  }
  const int action = v[0];
  if (read >= 1 && action == 2) {
    party::clear();
  } else if (read == 2 && action == 0) {
    party::remove(v[1]);
  } else if (read == 11) {
    // The position is checked before the member is stored, so the party never gets a cell off the
    // level from here.
    if (!on_level_grid(v[4], v[5])) {
      writelog("party member %d at %d,%d refused: no cell of a level", v[1], v[4], v[5]);
      return;
    }
    party_member m;
    m.id = v[1];
    m.name = ids::get_name(v[1]);
    m.code = v[2];
    m.health = v[3];
    m.x = v[4];
    m.y = v[5];
    m.level = v[6];
    m.on_ship = v[7] > 0 ? 1 : 0;
    m.mana = v[8];
    m.rage = v[9];
    m.lvl = v[10];
    party::update(m, false);
  }
  // An open map is redrawn after every line that gets this far, even one that matched no form.
  if (display().map_view_open()) display().draw_map_overview(false);
}
