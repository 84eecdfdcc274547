#pragma once
// The keys the library's keyboard driver reports, each kept with the modifiers held at its
// press. The library's own key buffer keeps no modifiers, and a pass may read a key after
// the Shift, Ctrl or Alt pressed with it was let go (a quick Alt+F1 would be read as F1).
// The driver's callbacks fill the queue from the driver's thread; the passes read it.
#include <cstddef>
#include <mutex>

#include "client/input_devices.h"
#include "client/keys.h"
#include "platform/wake_pipe.h"

class PressedKeys {
 public:
  // As many keys as the library's own buffer holds; a key typed into a full queue is lost.
  static constexpr size_t CAPACITY = 64;

  // A key typed (its scancode times 256 plus its character) and the modifiers held then.
  void push(int key, KeyModifiers held);
  // The oldest key and its modifiers; false when none waits.
  bool pop(int& key, KeyModifiers& held);
  bool empty() const;
  void clear();
  // A key went down with these modifiers held; remembered until it goes down again.
  void note_press(int scancode, KeyModifiers held);
  // The modifiers held when the key last went down (none for a key outside the table).
  KeyModifiers press_modifiers(int scancode) const;

 private:
  mutable std::mutex mutex_;
  int keys_[CAPACITY] = {};
  KeyModifiers modifiers_[CAPACITY];
  size_t first_ = 0, count_ = 0;
  KeyModifiers at_press_[scan::MAX + 1];
};

// The queue the keyboard driver fills once install_key_callbacks has run.
PressedKeys& library_pressed_keys();
// Written to at every key and mouse event the driver reports, from the driver's thread;
// open once install_key_callbacks has run.
platform::WakePipe& library_input_wake();
// Sets the library's key callbacks (after its keyboard is installed): every typed key then
// goes to library_pressed_keys() instead of the library's buffer, and every key and mouse
// event wakes library_input_wake(). remove_key_callbacks
// takes them away again (before the keyboard is removed).
void install_key_callbacks();
void remove_key_callbacks();
// Sets the library's mouse callback (after its mouse is installed), which wakes
// library_input_wake() at every movement, button and wheel step.
void install_mouse_callback();
