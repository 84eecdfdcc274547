#include "display/pressed_keys.h"

#include "display/allegro_api.h"

namespace {

// Raw key events carry the scancode in seven bits, the eighth set for a release.
constexpr int RELEASE_BIT = 0x80, SCANCODE_BITS = 0x7f;
// What the library's readkey makes of a character wider than a byte.
constexpr int WIDE_CHARACTER = '^';

bool valid_scancode(int scancode) { return scancode >= 0 && scancode <= scan::MAX; }

// Read in the driver's thread, where its key table and flags are those of the event.
KeyModifiers held_now() {
  KeyModifiers m;
  if (key[KEY_LSHIFT] || key[KEY_RSHIFT]) m.held |= SHIFT_FLAG;
  if (key[KEY_LCONTROL] || key[KEY_RCONTROL]) m.held |= CTRL_FLAG;
  if (key[KEY_ALT] || key[KEY_ALTGR]) m.held |= ALT_FLAG;
  if (key_shifts & KB_SHIFT_FLAG) m.flags |= SHIFT_FLAG;
  if (key_shifts & KB_CTRL_FLAG) m.flags |= CTRL_FLAG;
  if (key_shifts & KB_ALT_FLAG) m.flags |= ALT_FLAG;
  return m;
}

// A typed key, just before the library would buffer it: queued here instead (a zero
// answer with a zero scancode tells the library to drop it).
int on_key_typed(int character, int* scancode) {
  const int low = character >= 0 && character <= 0xff ? character : WIDE_CHARACTER;
  library_pressed_keys().push(make_key(*scancode, low), held_now());
  library_input_wake().notify();
  *scancode = 0;
  return 0;
}

void on_key_event(int raw) {
  if ((raw & RELEASE_BIT) == 0) library_pressed_keys().note_press(raw & SCANCODE_BITS, held_now());
  library_input_wake().notify();
}

void on_mouse_event(int) { library_input_wake().notify(); }

}  // namespace

void PressedKeys::push(int key, KeyModifiers held) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == CAPACITY) return;
  const size_t at = (first_ + count_) % CAPACITY;
  keys_[at] = key;
  modifiers_[at] = held;
  ++count_;
}

bool PressedKeys::pop(int& key, KeyModifiers& held) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == 0) return false;
  key = keys_[first_];
  held = modifiers_[first_];
  first_ = (first_ + 1) % CAPACITY;
  --count_;
  return true;
}

bool PressedKeys::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_ == 0;
}

void PressedKeys::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  first_ = count_ = 0;
}

void PressedKeys::note_press(int scancode, KeyModifiers held) {
  if (!valid_scancode(scancode)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  at_press_[scancode] = held;
}

KeyModifiers PressedKeys::press_modifiers(int scancode) const {
  if (!valid_scancode(scancode)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  return at_press_[scancode];
}

PressedKeys& library_pressed_keys() {
  static PressedKeys keys;
  return keys;
}

platform::WakePipe& library_input_wake() {
  static platform::WakePipe wake;
  return wake;
}

void install_key_callbacks() {
  library_pressed_keys().clear();
  library_input_wake().open();
  keyboard_ucallback = on_key_typed;
  keyboard_lowlevel_callback = on_key_event;
}

void install_mouse_callback() { mouse_callback = on_mouse_event; }

void remove_key_callbacks() {
  keyboard_ucallback = nullptr;
  keyboard_lowlevel_callback = nullptr;
  mouse_callback = nullptr;
}
