// The table of the server's line letters and the steps the dispatcher takes around the
// handlers that live elsewhere.
#include "client/handlers/message_table.h"

#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_messages.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "common/log.h"
#include "common/net/frame.h"

namespace {

// Maps the first character of a server line to the function that handles it, and calls that
// function. Handlers that return nothing are wrapped in small adapters that answer false, so only
// the row of 'Z', whose handler is entered directly, can ask for the program to end. Some adapters
// add a step around the handler, such as redrawing or ending a repeated action. The table is built
// once, and dispatch_line does the lookup, the tracing and the answer to an unknown letter.
template <void (*Handler)(const std::string&)>
bool run(const std::string& line) {
  Handler(line);
  return false;
}

// The handler runs first, so that the stats are drawn from the state it leaves.
bool attack_result(const std::string& line) {
  handle_attack_result(line);
  display().playerstats(false);
  input_state.stop_repeating();
  return false;
}

bool damage(const std::string& line) {
  make_and_display_dmg_msg(line);
  display().playerstats(false);
  return false;
}

// An event is drawn at once, not at the next frame.
template <void (*Handler)(const std::string&)>
bool then_draw(const std::string& line) {
  Handler(line);
  display().draw_window(target_list, false);
  return false;
}

// A merchant's stock only fills a list that is not open yet.
bool buy_list_entries(const std::string& line) {
  // Entry lines have to arrive before the 'U' line that opens their list: handle_listed_items
  // leaves NORMAL mode, and from then on entries are dropped without a message.
  if (gc_interface_mode == NORMAL) handle_buy_list_entries(line);
  return false;
}

// The repeat ends before the handler runs, the reverse of the order in attack_result.
bool crafting_entry(const std::string& line) {
  input_state.stop_repeating();
  handle_crafting_entry(line);
  return false;
}

// Letters not set here ('a', 'f', 'g', 'w' and 'x' among the small ones) keep the null that `rows`
// starts with. The index operator checks no range, so a new letter must lie between '#' and 'z';
// 'A', for example, is row 65 - 35 = 30.
MessageTable make_table() {
  MessageTable t;
  t['#'] = run<handle_equipment>;
  t['*'] = run<handle_batch>;
  t['@'] = run<handle_health>;
  t['A'] = attack_result;
  t['B'] = run<handle_sell_list>;
  t['C'] = run<handle_crafting_answer>;
  t['D'] = damage;
  t['E'] = then_draw<handle_event>;
  t['F'] = run<handle_view>;
  t['G'] = run<handle_view>;
  t['H'] = run<handle_status>;
  t['I'] = run<receive_item>;
  t['J'] = run<handle_removed_item>;
  t['K'] = run<handle_level_entry>;
  t['L'] = run<handle_level_position>;
  t['M'] = run<handle_message>;
  t['N'] = run<handle_tile_change>;
  t['O'] = run<handle_message>;
  t['P'] = run<handle_help>;
  t['Q'] = run<handle_game_over>;
  t['R'] = run<handle_refresh>;
  t['S'] = run<handle_skill_value>;
  t['T'] = run<handle_talk_start>;
  t['U'] = run<handle_listed_items>;
  t['V'] = run<handle_talk_end>;
  t['W'] = run<handle_whisper>;
  t['X'] = run<handle_level_gained>;
  t['Y'] = run<handle_data_file>;
  t['Z'] = handle_reload_data;
  t['b'] = run<handle_stock_list>;
  t['c'] = crafting_entry;
  t['d'] = run<handle_staff_mode>;
  t['e'] = then_draw<handle_cancel_event>;
  t['h'] = run<handle_inventory_sync>;
  t['i'] = run<handle_identity>;
  t['j'] = run<handle_forget>;
  t['k'] = run<handle_item_code_change>;
  t['l'] = run<handle_identify>;
  t['m'] = run<handle_move_answer>;
  t['n'] = run<handle_title>;
  t['o'] = run<handle_beings>;
  t['p'] = run<handle_party>;
  t['q'] = run<handle_book>;
  t['r'] = run<handle_resurrected>;
  t['s'] = run<handle_learn_spell>;
  t['t'] = run<handle_world_time>;
  t['u'] = buy_list_entries;
  t['v'] = run<handle_hull>;
  t['y'] = run<handle_polymorph>;
  t['z'] = run<handle_map_view>;
  return t;
}

}  // namespace

const MessageTable& client_message_table() {
  // Built on the first call and kept until the program ends, so the returned reference stays good.
  static const MessageTable table = make_table();
  return table;
}

bool dispatch_line(const MessageTable& table, const std::string& line) {
  TraceScope ts("process_pkt");
  const bool tracing = tracing_active();
  if (tracing) ts.log("[%s]", loggable(line).c_str());
  // An empty line is looked up as character 0, which lies below '#', so find answers null.
  const MessageHandler handler = table.find(line.empty() ? '\0' : line[0]);
  if (!handler) {
    if (tracing) ts.log("Unexpected message [%s]", loggable(line).c_str());
    display().msg("Unexpected message from server ...");
    return false;
  }
  return handler(line);
}
