/*
 * Answers the client with preset values and notes what it was asked, so that a test can check the
 * calls afterwards. Calls that are logged go through record(), which appends to calls and then
 * runs the observer. Messages, message boxes and the book text are stored before record() runs, so
 * an observer already sees them; choose_from_list() records first, so there the answer is still
 * queued.
 */
#include "tests/client/recording_display.h"

#include <algorithm>

int RecordingDisplay::count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool RecordingDisplay::said(const std::string& text) const {
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}

std::string RecordingDisplay::transcript() const {
  std::string out;
  for (const std::string& m : messages) out += m + "\n";
  return out;
}

std::string RecordingDisplay::get_last_msg() {
  if (messages.empty()) return "";
  const std::string& last = messages.back();
  // A first byte below 32 is dropped. The cast matters where char is signed: a byte of 128 or more
  // would be negative and be cut off too.
  return !last.empty() && static_cast<unsigned char>(last[0]) < 32 ? last.substr(1) : last;
}

int RecordingDisplay::init(int fullscreen) {
  record("init " + std::to_string(fullscreen));
  return init_result;
}

void RecordingDisplay::message_box(const std::string& text) {
  message_boxes.push_back(text);
  record("message_box");
}

void RecordingDisplay::msg_text(const std::string& text) {
  messages.push_back(text);
  record("msg " + text);
}

void RecordingDisplay::clear_map_memory() {
  memory.assign(memory.size(), 0);
  record("clear_map_memory");
}

void RecordingDisplay::select_item(ItemList&, int rows, int mode) {
  record("select_item " + std::to_string(rows) + " " + std::to_string(mode));
}

Item RecordingDisplay::choose_from_list(ItemList&, int, int select_mode) {
  record("choose_from_list " + std::to_string(select_mode));
  if (list_answers.empty()) return Item(-2);
  // Copied before the erase, which would leave a reference to front() pointing at a removed
  // element.
  const Item answer = list_answers.front();
  list_answers.erase(list_answers.begin());
  return answer;
}

void RecordingDisplay::open_book(const std::string& text) {
  book = text;
  record("open_book");
}

void RecordingDisplay::rebuild_minimap() {
  // Every cell seen, as the real display marks a revealed level.
  memory.assign(memory.size(), 1);
  record("rebuild_minimap");
}

void RecordingDisplay::draw_window(ItemList&, bool anim) {
  ++frames;
  if (anim) ++tile_steps;
  record("draw_window");
}

void RecordingDisplay::record(const std::string& call) {
  calls.push_back(call);
  if (observer) observer(call);
}
