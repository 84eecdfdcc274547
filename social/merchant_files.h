#pragma once
// The two files that make merchants: sdat/merchants.txt, the designers' shopkeepers,
// trainers, healers and banks (read at start-up and again for a level each time it loads,
// never written), and etc/plyrmerchs.txt, the merchants, chests and donation boxes that
// belong to players (read once at start-up, rewritten whole when one of them changed).
#include <string>
#include <string_view>
#include <vector>

#include "common/items/item.h"

class Monster;

// One entry of a merchant's stock: the unit price travels in the entry's slot.
struct StockEntry {
  Item item;
  int quantity = 1;
  int price = 0;
};

// What one line of sdat/merchants.txt gives.
struct DesignerMerchant {
  int x = 0, y = 0, level = 0;
  int body = 0;       // 0: the configured merchant body, and the merchant is never seen
  int held = -1;      // the item shown in its hands; negative: none
  std::string name;
  char kind = 0;
  bool criminals = false, off_land = false, all_hours = false;
  Item currency;
  bool scripted = false;  // the stock field names a script that stocks the merchant
  std::string stock_script;
  std::vector<StockEntry> stock;
};
// Reads one line; false for an empty or "#" line or one of fewer than ten fields. Stock
// entries whose item is not a known item are left out.
bool read_designer_merchant(std::string_view line, DesignerMerchant& out);

// What one line of etc/plyrmerchs.txt gives.
struct OwnedMerchant {
  std::string word;  // BANKER, DONATIONS, CHEST, ACMERCH or PMERCH (any other word: PMERCH)
  int code = 0, x = 0, y = 0, level = 0;
  std::string owner;
  std::string name;  // blanks restored from "_"
  std::vector<StockEntry> stock;
};
// Reads one line; false for a "#" line or one without its seven leading values. The stock
// is the "inv=" word after the name. Stock entries that do not read as item, quantity and
// price are left out; a donation box takes every entry at price 1. The names and item
// texts are unescaped when `escaped` (a file that begins with OWNED_MERCHANTS_ESCAPED),
// and read as they stand otherwise: a file written before the escaping holds them so.
bool read_owned_merchant(std::string_view line, OwnedMerchant& out, bool escaped = true);
// The first line of etc/plyrmerchs.txt as it is written now: its texts are escaped.
inline constexpr const char* OWNED_MERCHANTS_ESCAPED = "#texts escaped";
// The line (with its line end) that stands for an owned merchant in etc/plyrmerchs.txt: the
// owner's and the merchant's names and the item texts escaped (common/saved_text.h), so that
// no chosen name reads as a separator or as the stock.
std::string owned_merchant_line(const Monster& m);
// The same for a line read but not placed.
std::string owned_merchant_line(const OwnedMerchant& o);

// 0 when the file was read, 1 when it cannot be opened. Level -1: every loaded level's
// merchants; otherwise only that level's.
int load_merchants(int level);
// 0 or 1 likewise. A line that cannot be placed in this run (its level out of range, no
// free id, no creature made) is kept and written back at every save (in the escaped form),
// so that an owned merchant never leaves the file because of a bad run.
int load_player_merchants();
// Replaces etc/plyrmerchs.txt atomically, with the rest of the save (platform/
// state_store.h): 0 when handed over, 1 when it could not be (the old file stays whole).
int save_player_merchants();
// The owners of the lines kept from the last load.
std::vector<std::string> kept_player_merchant_owners();
// The same, only when an owned merchant changed (its stock, place, name or kind), came or
// went since the file was last handed over; a merchant whose line did not change keeps
// the line made before, so the cost grows with what changed.
int save_changed_player_merchants();
// The kept lines of the last load (tests and benchmarks reset them with an empty list).
void set_kept_player_merchant_lines(std::vector<std::string> lines);
