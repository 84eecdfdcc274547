#pragma once
// Kegs: a player brews a drink in a keg placed in his house. It ferments for a week of game
// days, then serves up to 50 drinks, one per use, and the empty keg goes at the next daily
// tick. The kegs are kept in "kegs.txt" of the server's state folder, saved with the world.
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "common/data/square_key.h"
#include "common/items/item.h"

class Keg {
 public:
  static constexpr int FULL_SERVINGS = 50;
  static constexpr int DAYS_TO_FERMENT = 7;

  virtual ~Keg() = default;

  std::string name;  // the brewer's account
  int x = 0;
  int y = 0;
  int level = 0;
  int age = 0;  // game days since it was placed
  int servings = FULL_SERVINGS;
  int drink = 0;  // 1 beer, 2 ale, 3 mead

  // Draws one drink into `out`: false when served, true when the keg is not ready or empty.
  bool serve(Item& out);
  bool is_ready() const { return age >= DAYS_TO_FERMENT; }
  int days_until_ready() const;
  // The name of the item the keg serves.
  std::string get_drink_name() const;
  // The item a keg of the drink kind serves; the empty item for an unknown kind.
  static Item drink_item(int drink);
};

class Brewing {
 public:
  using Position = std::list<Keg>::iterator;

  Brewing() = default;
  virtual ~Brewing() = default;
  // The square index points into this object's list.
  Brewing(const Brewing&) = delete;
  Brewing& operator=(const Brewing&) = delete;

  // Appends the kegs of the file to the list: 1 when it cannot be opened, else 0.
  int load();
  // Rewrites the file (atomically): 1 with a log line when it cannot be written, else 0.
  int save();
  // Appends the kegs of one line of the file; false when the line is not a keg.
  bool load_line(const std::string& line);

  // Places a fresh keg; true (and nothing placed) when a keg already stands there.
  bool add_keg(const std::string& name, int drink, int x, int y, int level);
  // The first keg in list order on the square, or the end.
  Position find_keg(int x, int y, int level);
  bool is_end(Position pos) const { return pos == kegs_.end(); }
  bool has_keg_at(int x, int y, int level) const;
  void delete_keg(int x, int y, int level);
  // One game day: every keg ages, and the empty ones go.
  void age_kegs();

  const std::list<Keg>& kegs() const { return kegs_; }
  void clear();
  // "kegs.txt" of the server's state folder.
  static std::string file_path();

 private:
  void append(Keg keg);
  Position erase(Position pos);

  // In placing (and file) order; changed only through append and erase, which keep the
  // count of kegs on each square that the field of view asks for every square it shows.
  std::list<Keg> kegs_;
  std::unordered_map<SquareKey, int, SquareKeyHash> per_square_;
};

extern Brewing brewing;

// Puts the kegs in their seam (services/keg_services.h).
void install_kegs();
