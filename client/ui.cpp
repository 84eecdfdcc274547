/*
 * Hands out the display, keyboard and mouse through pointers that start null; each accessor checks
 * its own pointer on every call, so a device installed later takes over at once.
 */
#include "client/ui.h"

#include "client/console_ui.h"

namespace {
DisplayOps* current_display = nullptr;
Keyboard* current_keyboard = nullptr;
Mouse* current_mouse = nullptr;
}  // namespace

DisplayOps& display() { return current_display ? *current_display : console_display(); }
Keyboard& keyboard() { return current_keyboard ? *current_keyboard : idle_keyboard(); }
Mouse& mouse() { return current_mouse ? *current_mouse : still_mouse(); }

void install_ui(DisplayOps* display_ops, Keyboard* keys, Mouse* pointer) {
  if (display_ops) current_display = display_ops;
  if (keys) current_keyboard = keys;
  if (pointer) current_mouse = pointer;
}
