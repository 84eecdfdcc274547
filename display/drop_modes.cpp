// The end of the drop chain: how many to drop (DROPALL2) and where (DROP2, DROPALL3).
#include <cctype>
#include <climits>
#include <string>

#include "client/client.h"
#include "client/directions.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/multi_drop.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/ui.h"
#include "common/net/socket.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

constexpr size_t MAX_COUNT_DIGITS = 200;
const char* const COUNT_PROMPT = "How many? ";

void refuse_readied() { display().msg("You can't drop a readied item!"); }

// The typed count: -1 (all) when the text is no number; a number past int's range is
// taken as the largest, which the direction step limits to what the player holds.
int typed_count(const std::string& text) {
  if (text.empty()) return -1;
  // Before each multiplication n is at most INT_MAX, so the wider type cannot overflow. For
  // "3000000000" the tenth digit takes n past the limit and INT_MAX is returned.
  long long n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(n);
}

void count_key() {
  InputState& in = input_state;
  DisplayOps& d = display();
  if (key_is_esc()) {
    d.msg("Cancelled!");
    gc_interface_mode = NORMAL;
    d.hide_input_line();
    return;
  }
  if (key_is_enter() || key_is_space()) {
    // Space means one even after digits were typed; Enter on an empty line gives -1, which
    // direction_key turns into the whole stack.
    in.drop_count = key_is_space() ? 1 : typed_count(in.input_text);
    d.msg("Drop ... which direction?");
    gc_interface_mode = DROPALL3;
    d.hide_input_line();
    return;
  }
  if (in.key_scancode == scan::BACKSPACE) {
    // pop_back on an empty string is undefined, hence the test.
    if (!in.input_text.empty()) in.input_text.pop_back();
    d.draw_input_line(COUNT_PROMPT);
  } else if (std::isdigit(in.key_character) && in.input_text.size() < MAX_COUNT_DIGITS) {
    in.input_text += static_cast<char>(in.key_character);
    d.draw_input_line(COUNT_PROMPT);
  }
}

}  // namespace

// Requests gather in one batch, sent once after the loop. The marks are cleared even when some
// entries were refused.
void drop_marked_items(int x, int y) {
  std::string batch;
  for (const drop_entry& e : item_drop.entries)
    if (request_drop(e.item, e.count, inventory.get_qty(e.item), x, y, batch)) refuse_readied();
  if (!batch.empty()) net.sckSend(batch);
  item_drop.clear();
}

namespace {

void direction_key(int mode) {
  InputState& in = input_state;
  if (key_is_esc()) {
    display().msg("Cancelled!");
    end_action();
    // Marks left here would be dropped by the next direction key, because they take precedence
    // over the chosen item.
    item_drop.clear();
    return;
  }
  // Other keys leave the mode unchanged, so the prompt keeps waiting.
  if (!key_means_own_square() && !key_gives_direction()) return;
  int x = 0, y = 0;
  key_to_target_cell(in.key, PAD_NONE, x, y);
  const int held = inventory.get_qty(in.chosen_item);
  int count = 1;
  if (mode == DROPALL3) {
    count = in.drop_count;
    // With 12 held, a count of 5 stays 5, while -1, 0 and 40 all become 12. A DM's count skips
    // this limit.
    if ((count < 1 || count > held) && !me.is_dm()) count = held;
  }
  // Marked entries carry their own counts, so the count worked out above applies only to a single
  // chosen item.
  if (item_drop.size() > 0) {
    drop_marked_items(x, y);
  } else {
    std::string at_once = "x";
    if (request_drop(in.chosen_item, count, held, x, y, at_once)) refuse_readied();
  }
  end_action();
}

}  // namespace

// Every mode but DROPALL2 goes to the direction step, where only DROPALL3 uses the typed count and
// the others drop one.
void drop_mode_key(int mode) {
  if (mode == DROPALL2)
    count_key();
  else
    direction_key(mode);
}
