#pragma once
// The client's boolean options (the switches of the options menu), by index.
constexpr int OPTION_DISABLE_MOUSE = 6;
constexpr int OPTION_INV_SEARCH = 20;
constexpr int OPTION_HIDE_SPELL_COOLOFF = 21;
constexpr int OPTION_DISABLE_HOTBAR = 25;
constexpr int OPTION_HOTBAR_TOP = 26;

class Options {
 public:
  static bool get(int index);
};
