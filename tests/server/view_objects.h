#pragma once
// What the view lines a test client received show on a square.
#include <deque>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/items/item.h"
#include "tests/server/received_lines.h"

// The object the last view line among the lines shows at (x, y); 0 when none does.
inline Item object_seen_at(const std::deque<std::string>& lines, int x, int y) {
  Item seen(0);
  for (const std::vector<std::string>& f : received::view_entries(lines)) {
    // An object's entry: no creature id, its item, x, y and its state.
    if (f.size() >= 4 && decode_b222(f[0]) == -1 && decode_b222(f[2]) == x && decode_b222(f[3]) == y)
      seen = Item::from_compact_str(f[1]);
  }
  return seen;
}
