#pragma once
// The goods a server's saved files hold, counted by item: the players' packs and banks
// (splayers/*.plr), the piles of the levels (smaps/*.itm), the owned merchants, chests and
// donation boxes (etc/plyrmerchs.txt) and the drinks left in the kegs (etc/kegs.txt). An
// item in a bank counts as the same item in a pack. A test compares two counts to see that
// nothing was made out of nothing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "common/items/item.h"
#include "social/brewing.h"
#include "tests/common/temp_dir.h"

using Goods = std::map<std::string, int64_t>;

inline std::string goods_key(const std::string& text) {
  Item item(text);
  item.code &= ~(uint32_t{1} << 30);  // banked or not
  return item.str();
}

inline void count_player_file(const std::string& text, Goods& goods) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ITEM=", 0) != 0) continue;
    std::istringstream fields(line.substr(5));
    std::string item;
    int64_t quantity = 0;
    if (fields >> item >> quantity) goods[goods_key(item)] += quantity;
  }
}

inline void count_item_file(const std::string& text, Goods& goods) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string word, item;
    int64_t quantity = 0;
    if (fields >> word >> item >> quantity && word == "ITEM") goods[goods_key(item)] += quantity;
  }
}

// "inv=<item>x<quantity>@<price>:..." at the end of each line.
inline void count_owned_merchants(const std::string& text, Goods& goods) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t inv = line.rfind("inv=");
    if (inv == std::string::npos) continue;
    std::istringstream entries(line.substr(inv + 4));
    for (std::string entry; std::getline(entries, entry, ':');) {
      const size_t at = entry.rfind('@');
      const size_t times = entry.rfind('x', at);
      if (at == std::string::npos || times == std::string::npos) continue;
      goods[goods_key(entry.substr(0, times))] += std::stoll(entry.substr(times + 1, at - times - 1));
    }
  }
}

// "<brewer>\t<drink>\t<x>\t<y>\t<level>\t<age>\t<servings>"
inline void count_kegs(const std::string& text, Goods& goods) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string brewer;
    int drink = 0, x = 0, y = 0, level = 0, age = 0, servings = 0;
    if (fields >> brewer >> drink >> x >> y >> level >> age >> servings)
      goods[Keg::drink_item(drink).str()] += servings;
  }
}

inline Goods saved_goods(const std::string& run_dir) {
  namespace fs = std::filesystem;
  Goods goods;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(run_dir + "/splayers", ec))
    if (entry.path().extension() == ".plr") count_player_file(slurp(entry.path().string()), goods);
  for (const auto& entry : fs::directory_iterator(run_dir + "/smaps", ec))
    if (entry.path().extension() == ".itm") count_item_file(slurp(entry.path().string()), goods);
  if (fs::exists(run_dir + "/etc/plyrmerchs.txt")) count_owned_merchants(slurp(run_dir + "/etc/plyrmerchs.txt"), goods);
  if (fs::exists(run_dir + "/etc/kegs.txt")) count_kegs(slurp(run_dir + "/etc/kegs.txt"), goods);
  return goods;
}

// The items of which `now` holds more than `before`, as "item: before -> now" lines.
inline std::string goods_grown(const Goods& before, const Goods& now) {
  std::string out;
  for (const auto& [item, quantity] : now) {
    const auto was = before.find(item);
    const int64_t had = was == before.end() ? 0 : was->second;
    if (quantity > had) out += item + ": " + std::to_string(had) + " -> " + std::to_string(quantity) + "\n";
  }
  return out;
}
