#pragma once
// What the view lines a test client received show on a square.
#include <deque>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/items/item.h"
#include "tests/server/received_lines.h"

// The object the client shows at (x, y) once it has read the lines; 0 when none. A full view
// ('F', its further lines 'G') replaces everything the client showed, as the client's own
// handler clears its list, so a view the server sent before the last full one (a level's
// refresh that came between two requests, say) shows nothing any more.
inline Item object_seen_at(const std::deque<std::string>& lines, int x, int y) {
  auto from = lines.begin();
  for (auto it = lines.begin(); it != lines.end(); ++it)
    if (it->size() >= 2 && (*it)[0] == 'F' && (*it)[1] >= '0' && (*it)[1] <= '9') from = it;
  Item seen(0);
  for (const std::vector<std::string>& f : received::view_entries(received::Lines(from, lines.end()))) {
    // An object's entry: no creature id, its item, x, y and its state.
    if (f.size() >= 4 && decode_b222(f[0]) == -1 && decode_b222(f[2]) == x && decode_b222(f[3]) == y)
      seen = Item::from_compact_str(f[1]);
  }
  return seen;
}
