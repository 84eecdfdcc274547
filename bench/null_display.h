#pragma once
// The client benches' display: it draws and shows nothing and keeps no record (the benches
// make millions of calls).
#include <string>

#include "common/items/item_list.h"
#include "tests/client/recording_display.h"

class NullDisplay : public RecordingDisplay {
 public:
  void msg_text(const std::string&) override {}
  void draw_window(ItemList&, bool) override {}
};
