// The server's answers to crafting: a refusal ("Cx"), the recipes the entry lines listed
// ("Cm"), and the base ingredients to choose from ("Ci").
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/list_fill.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "common/items/item.h"
#include "common/strings.h"
#include "world/levels/line_scan.h"

namespace {

// "Cm %d %s" or "Ci %d %s": false unless both fields are there.
bool read_count_and_tool(const std::string& text, const char* head) {
  LineScan scan(text);
  int count = 0;
  std::string tool;
  // The dispatch fields are set only once both values are read, so a line that fails leaves the
  // earlier count and tool in place.
  if (!scan.lit(head) || !scan.number(count) || !scan.word(tool, MAX_ITEM_TEXT)) return false;
  dispatch.craft_count = count;
  dispatch.craft_tool = Item(tool);
  return true;
}

void recipes(const std::string& line) {
  // Repeating stops even when the line turns out not to read.
  input_state.stop_repeating();
  if (!read_count_and_tool(line, "Cm")) return;
  // The list must have been filled before this line comes; when it is empty, the interface mode
  // stays as it was.
  if (selection_list.count == 0) {
    display().msg("You have the skill but not the resources to make something.");
    return;
  }
  display().select_item(selection_list, DisplayOps::SIDE_LIST_ROWS, SELECT_MAKE);
  gc_interface_mode = MAKE;
}

// The count and tool stand before the '^', the items after it, parted by ':'.
void base_ingredients(const std::string& line) {
  std::vector<std::string> parts;
  split(line, "^", parts);
  read_count_and_tool(parts[0], "Ci");
  // Cleared even when no items follow, so that an earlier list is not offered again; the count
  // check below then leaves the mode unchanged.
  selection_list.clear();
  if (parts.size() > 1) {
    std::vector<std::string> items;
    split(parts[1], ":", items);
    const QuantityIndex held(inventory);
    ListFill fill(selection_list, selection_list_bound());
    for (const std::string& text : items) {
      if (text.size() > MAX_ITEM_TEXT) continue;
      const Item item(text);
      // Each item goes in with the quantity the inventory holds of it.
      fill.add(item, held.get_qty(item));
    }
  }
  if (selection_list.count == 0) return;
  display().msg("Select base ingredient ...");
  display().select_item(selection_list, DisplayOps::SIDE_LIST_ROWS, SELECT_NORMAL);
  gc_interface_mode = MAKE_CHOOSE_MAT;
}

}  // namespace

void handle_crafting_answer(const std::string& line) {
  const char kind = line.size() > 1 ? line[1] : 0;
  // Handled before the gate check, so a refusal is shown and ends repeat_make even while
  // craft_ready is closed.
  if (kind == 'x') {
    display().msg("%s", line.substr(2).c_str());
    input_state.repeat_make = false;
    return;
  }
  // While the gate is closed the answer is dropped: no list opens and the stored count and tool
  // stay.
  if (!client.gates.craft_ready) {
    display().msg("You are not ready to craft another item just yet!");
    return;
  }
  if (kind == 'm') recipes(line);
  if (kind == 'i') base_ingredients(line);
}
