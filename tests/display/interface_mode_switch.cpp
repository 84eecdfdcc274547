/*
 * Saves the interface mode on construction, switches between NPCTALK and NORMAL on request, and
 * restores it on destruction.
 */
#include "tests/display/interface_mode_switch.h"

#include "client/interface_state.h"

TalkModeSwitch::TalkModeSwitch() : saved_(static_cast<int>(gc_interface_mode)) {}
TalkModeSwitch::~TalkModeSwitch() { gc_interface_mode = static_cast<InterfaceMode>(saved_); }
void TalkModeSwitch::talking(bool on) { gc_interface_mode = on ? NPCTALK : NORMAL; }
