#pragma once
// The user-interface modes other than the normal one: choosing an item or a direction,
// trading, making, chatting, the menus and the viewers. The client's input code hands
// them the key it read (input_state.key, with its character and scancode; 0 when the
// pass read none), once per key, and every pass while a menu mode (MENU to BOXCOLOURS)
// is open: the program installs it as the client's interface_modes.keys (client/input.h).
void do_non_normal_mode();
