// The line editor of the chat and talk modes: speech, slash commands and the client's own
// '#' commands in CHAT, lines to a non-player character in NPCTALK.
#include <algorithm>
#include <string>
#include <vector>

#include "client/client_commands.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/options.h"
#include "client/ui.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

// The count that remember_line trims to; the oldest line goes first.
constexpr size_t MAX_HISTORY = 50;
constexpr size_t MAX_LINE = 200;
const char* const TALK_PROMPT = "Your interest? ";
const char* const CHAT_PROMPT = "Say: ";

// A caret outside the text counts as its end, so callers can insert or erase at the result without
// a check: with five characters, a caret of -1 or 9 gives 5.
int caret_of(const InputState& in) {
  const int end = static_cast<int>(in.input_text.size());
  return in.caret < 0 || in.caret > end ? end : in.caret;
}

// Puts the recall position one past the newest line. With three lines it is 3, so the first Insert
// steps to 2, the newest. It depends on the size of the history, so it must run after
// remember_line.
void forget_recall(InputState& in) { in.history_index = static_cast<int>(in.line_history.size()); }

void remember_line(InputState& in, const std::string& text) {
  in.line_history.push_back(text);
  if (in.line_history.size() > MAX_HISTORY) in.line_history.erase(in.line_history.begin());
}

void enter_line(bool npc) {
  InputState& in = input_state;
  DisplayOps& d = display();
  const std::string text = in.input_text;
  // The farewell is matched in any letter case. It goes into the history like other lines but is
  // not sent; it only ends the talk.
  const bool bye = npc && to_upper(text) == "BYE";
  if (!text.empty()) {
    remember_line(in, text);
    // Only chat treats '#' as a client command; a line to a character that begins with '#' is sent
    // as speech.
    if (!npc && text[0] == '#')
      do_client_command(text);
    else if (npc && !bye)
      net.sckSend("T%c%d%c%s", UNIT_SEPARATOR, dispatch.talk_partner_id, UNIT_SEPARATOR, text.c_str());
    else if (!npc)
      net.sckSend("T %s", text.c_str());
  }
  forget_recall(in);
  d.reset_msg_scroll();
  d.hide_input_line();
  // A talk stays open after each line, even an empty one, with a fresh prompt, until the farewell
  // or Esc. Chat falls through and closes after a single Enter, whether or not anything was typed.
  if (npc && !bye) {
    in.input_text.clear();
    in.caret = 0;
    d.draw_input_line(TALK_PROMPT);
    return;
  }
  gc_interface_mode = NORMAL;
  if (bye) d.msg("Bye!");
  d.clear_talk_keywords();
}

// Insert and Page Up walk the history, Delete and Page Down move the caret, Home and End
// put it at either end. True when the key was one of them.
bool editing_key(InputState& in) {
  const int last = static_cast<int>(in.line_history.size()) - 1;
  const int end = static_cast<int>(in.input_text.size());
  // Taken through caret_of, so Delete with an unset caret moves back from the end of the text
  // rather than from -1.
  const int caret = caret_of(in);
  switch (in.key_scancode) {
    case scan::INSERT:
    case scan::PGUP: {
      if (last < 0) return true;
      int index = in.history_index + (in.key_scancode == scan::INSERT ? -1 : 1);
      // Stops at both ends instead of wrapping: with three lines, Page Up from 2 asks for 3 and
      // stays at 2, and Insert at 0 stays at 0.
      index = std::max(0, std::min(index, last));
      in.history_index = index;
      // The recalled line replaces what was being typed, which is not kept.
      in.input_text = in.line_history[static_cast<size_t>(index)];
      in.caret = static_cast<int>(in.input_text.size());
      return true;
    }
    case scan::DEL: in.caret = std::max(0, caret - 1); return true;
    case scan::PGDN: in.caret = std::min(end, caret + 1); return true;
    case scan::HOME: in.caret = 0; return true;
    case scan::END: in.caret = end; return true;
    default: return false;
  }
}

void cancel_line(bool npc) {
  InputState& in = input_state;
  DisplayOps& d = display();
  d.msg(npc && in.input_text.empty() ? "Bye!" : "Cancelled!");
  gc_interface_mode = NORMAL;
  d.hide_input_line();
  forget_recall(in);
  d.clear_talk_keywords();
}

// Ctrl with the talk key on a whisper line steps to the next partner (Shift: the previous).
void cycle_whisper_partner(InputState& in) {
  const std::vector<std::string>& partners = dispatch.whisper_senders;
  if (partners.empty()) return;
  const int n = static_cast<int>(partners.size());
  int& index = dispatch.whisper_reply_index;
  // The index outlives the key press, so it is brought back into the range of the present list
  // before it is used.
  if (index < 0 || index >= n) index = 0;
  // Steps only while the line is still the bare "/msg" prefix of the current partner; once a
  // message has been started the key leaves it alone.
  if (trim2(in.input_text) != trim2("/msg " + partners[static_cast<size_t>(index)] + " ")) return;
  // Adding n - 1 steps back without going negative: with three partners, Shift at 0 gives (0 + 2)
  // % 3 = 2.
  index = (index + (key_shift_down() ? n - 1 : 1)) % n;
  in.input_text = "/msg " + partners[static_cast<size_t>(index)] + " ";
  in.caret = static_cast<int>(in.input_text.size());
}

}  // namespace

void chat_mode_key(int mode) {
  InputState& in = input_state;
  const bool npc = mode == NPCTALK;
  if (key_is_enter()) {
    enter_line(npc);
    return;
  }
  if (!editing_key(in)) {
    if (key_is_esc()) {
      cancel_line(npc);
      return;
    }
    const int caret = caret_of(in);
    const int c = in.key_character;
    // Backspace at the start of the line erases nothing. The caret must be above 0, or caret - 1
    // would wrap round as a size_t.
    if (in.key_scancode == scan::BACKSPACE && caret > 0) {
      in.input_text.erase(static_cast<size_t>(caret - 1), 1);
      in.caret = caret - 1;
    } else if (c >= 32 && c <= 126 && in.input_text.size() < MAX_LINE) {
      in.input_text.insert(static_cast<size_t>(caret), 1, static_cast<char>(c));
      in.caret = caret + 1;
    } else if (!npc && key_ctrl_down() && !key_alt_down() && keymap.is_bound(KA_TALK, in.key_scancode)) {
      cycle_whisper_partner(in);
    }
  }
  // Reached by every key except Enter and Esc, whose handlers return earlier so that the line they
  // have hidden is not drawn again.
  display().draw_input_line(npc ? TALK_PROMPT : CHAT_PROMPT);
}
