#pragma once
// The search for something near a point, ring by ring outward: a creature of a kind (for
// scripts and the lookups), a target for a monster, or a house cell a player may use.
// Unlike the view, the search needs line of sight to what it finds.

class Sentient;
class SMap;

enum SentSearchMode {
  SEARCH_BY_ALIGNMENT = 0,  // a creature of an alignment and type
  SEARCH_HOSTILE = 1,       // a creature the searching monster should attack
  SEARCH_HOUSE_CELL = 2,    // a house cell the player may use
};

class SentSearch {
 public:
  void set_mode(int m) { mode = m; }

  // The id of the first creature in line of sight that matches, or (house cells) 1 for the
  // first usable cell; -1 when none. The cells at Chebyshev distance 1, 2 .. radius are
  // visited, each ring clockwise from the cell straight north of the centre. A creature
  // search visits only the cells the level lists as occupied, in that order.
  int find_in_rings(int x, int y, int level, int radius);
  // The same search visiting every cell of the rings (what a house-cell search does).
  int find_in_rings_cell_by_cell(int x, int y, int level, int radius);
  // Every search walks cell by cell while set: the benches time the old way beside the new.
  static inline bool walk_every_cell = false;
  // The mode's test of one creature.
  bool matches(Sentient* c);

  int mode = SEARCH_BY_ALIGNMENT;
  // By alignment: the monster type and alignment letter to match, unless any_kind.
  int type = 0;
  int alignment = 0;
  bool any_kind = false;
  bool exclude_pets = false;
  // -1 any id; 0 or more every id but this one; below -1 nothing matches.
  int exclude_id = -1;
  // Hostile: the searching monster, by id (the scripts asked may remove creatures).
  int searcher_id = -1;
  // Hostile: 0 custom-aligned creatures hostile to the searcher's owner, 1 creatures owned
  // by a player the searcher will attack.
  int hostility = 0;
  // House cells: the player whose cells count.
  int player_slot = -1;

 private:
  // The search's visit of one cell: true when it ends the search (`found` set, or the
  // level is gone).
  bool visit(int x, int y, int cx, int cy, int level, int radius, int& found);
  // Visits rings `first` to `last` cell by cell until a find: false when the level went
  // meanwhile.
  bool walk_rings(int x, int y, int first, int last, int level, int radius, int& found);
  // A search by alignment runs no script: the level it searches, looked up once. An empty
  // cell of it is passed over where it is walked, without a visit.
  bool empty_in_kept_map(int x, int y) const;
  const SMap* kept_map_ = nullptr;
};
