/*
 * Hands out display and input devices that work without a screen.
 */
#include "display/headless_ui.h"

#include "client/console_ui.h"
#include "display/display_object_answers.h"

// Built on the first call; later calls share that object and its state.
DisplayOps& headless_display() {
  static DisplayObjectAnswers<ConsoleDisplay> d;
  return d;
}

Keyboard& headless_keyboard() { return idle_keyboard(); }
Mouse& headless_mouse() { return still_mouse(); }
