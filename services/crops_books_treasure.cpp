// Harvesting a player's own plant, the text of a book, and buried treasure chests.
#include "services/crops_books_treasure.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/data/crops.h"
#include "common/encoding.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int MIN_TREASURE_LEVEL = 1, MAX_TREASURE_LEVEL = 16;  // the kind field holds level - 1
constexpr int TRAPPED_GRADE = 7, PLAIN_GRADE = 3;

}  // namespace

// The plant is looked up with the player's account name, not the character's. The three refusals
// end the call with a message; every other result counts as a harvest, even one that yields
// nothing, and goes on to refresh the view.
void harvest_crop(int id, int x, int y, int level, bool tool) {
  Player* p = in_game_player(id);
  if (!p) return;
  std::vector<std::pair<Item, int>> gained;
  switch (crops.harvest(p->account_name, x, y, level, gained, tool)) {
    case HARVEST_NO_PLANT:
      send_message(id, "Nothing to harvest!");
      return;
    case HARVEST_NOT_OWNER:
      send_message(id, "Not your plant!");
      return;
    case HARVEST_NO_CROP:
      send_message(id, "Some other error! Not a valid crop maybe?");
      return;
    default:
      break;
  }
  // A harvest can succeed with no goods; the view is still refreshed below, since the plant may
  // have changed.
  if (gained.empty()) {
    send_message(id, "Nothing harvested!");
  } else {
    send_message(id, "Harvest successful!");
    for (const auto& [item, quantity] : gained) give_item(id, item, quantity, false);
  }
  // The plant looks different now, or is gone.
  if (Player* after = in_game_player(id)) update_everyones_fov(after, -1, -1, -1);
}

void read_book(int id, const Item& book) {
  // The code is padded to three lower-case hex digits: base code 26 reads books/01a.txt.
  const std::string name = sprintf_to_string("books/%03x.txt", static_cast<unsigned>(get_base_code(book)));
  const std::optional<std::vector<std::string>> lines = platform::read_text_lines(get_server_dir_path("sdat", name));
  if (!lines) {
    net.sckSend(id, "M This book appears to be of no particular interest.");
    return;
  }
  std::string text;
  for (const std::string& line : *lines) {
    text += line;
    text += WINDOW_LINE_BREAK;
  }
  // The leading letter stays uncompressed; only the book's text after it is deflated.
  std::string line = "q";
  line += deflate(text);
  net.sckSend(id, line);
}

void add_buried_treasure_chest(int x, int y, int level, int treasure_level) {
  // Checked before the hook, so a refused level neither runs the script nor places a chest.
  if (treasure_level < MIN_TREASURE_LEVEL || treasure_level > MAX_TREASURE_LEVEL) {
    writelog("buried treasure of level %d at %d,%d of level %d refused", treasure_level, x, y, level);
    return;
  }
  script_buried_treasure(x, y, level, treasure_level);
  // The hook may have unloaded the level.
  SMap* map = get_loaded_map(level);
  if (!map) return;
  // A draw of 1 gives the trapped grade 7, any other draw the plain grade 3.
  const int grade = int_rand(4) == 1 ? TRAPPED_GRADE : PLAIN_GRADE;
  // Treasure level 1 is stored as kind 0 and level 16 as kind 15, hence the range check above.
  map->add_item(x, y, 1, make_code(BASE_CHEST, 0, treasure_level - 1, grade), true, 0, "");
}
