#pragma once
// The server's copy of a level: the tile level both programs share, plus what only the
// server keeps on it. Three per-cell layers (the creature registered on each cell, the
// cell's feature and the cell's item pile), the players and good non-player characters
// present, the spawner list, the level flags that its features switch on, and the
// bookkeeping of the level table (temporary levels, instances, unloading).
//
// Every operation that takes a cell checks it against the level's size first. Queries
// answer a neutral value for a cell outside; changes asked for such a cell are refused
// with a log line, since they mean a caller lost track of where something is.
//
// The level owns its features and pile records. The creature layer only names creatures
// (by id) that the player table and the monster registry own, so a creature freed without
// leaving the grid leaves an id that finds nothing rather than a dangling pointer.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/levels/cell_grid.h"
#include "world/levels/cmap.h"
#include "world/levels/creature_level.h"
#include "world/levels/level_life.h"
#include "world/levels/map_feature.h"
#include "world/levels/map_item.h"
#include "world/levels/spawners.h"

class Monster;
class Sentient;
class TraceScope;

// A spawner line of the feature file, as read or as written.
struct SpawnerLine {
  int x = 0, y = 0;
  int type = 0;
  int code = 0;
  int rate = 0;  // minutes
  int max = 0;
  int area = 0;
  int quest = 0;
  std::string script;
};

// Whether a random free square may be one whose top item is ore.
enum class OrePiles { allowed, avoided };

class SMap : public CMap, public CreatureLevel, public LevelLife {
 public:
  SMap();
  ~SMap() override;
  SMap(const SMap&) = delete;
  SMap& operator=(const SMap&) = delete;

  // ---- creatures on cells (smap_creatures.cpp) ----
  bool on_level(int x, int y) const override { return on_map(x, y); }
  bool is_continent() const override { return type == CONTINENT; }
  void wrap_x(int& x) const override { CMap::wrap_x(x); }
  bool is_lava(int x, int y) const override { return CMap::is_lava(x, y); }
  // Inline and final: the searches around a point read it for every cell they walk.
  int get_sent_id_at(int x, int y) const final { return on_map(x, y) ? sent_id(x, y) : -1; }
  // The creature registered on the cell; null when none (or when its id finds nobody).
  Sentient* get_sent_at(int x, int y) const;
  // Registers the creature on the cell (a large one on the three cells beside and below
  // too, where they lie inside), and in the level's sets of players or good characters.
  int set_sent_data(int x, int y, int id, int code, Sentient* s) override;
  void remove_sent_data(Sentient* s) override;
  void erase_sent_id(int id) override;
  void clear_sent_at(int x, int y);
  // The monster registered on the cell; null for a player, an empty cell or outside.
  Monster* get_mon_ptr(int x, int y) const;
  // Visits, in no particular order, the cells of the box [x0, x1] x [y0, y1] (clipped to
  // the grid) on which the creature layer names a creature: visit(x, y). It costs what
  // stands in the blocks the box touches, not the cells of the box.
  // How many occupied cells the blocks the box touches list (a bound on what
  // for_each_occupied_cell visits, read without visiting them).
  int occupied_in_blocks(int x0, int y0, int x1, int y1) const {
    if (occupied_.empty()) return 0;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, MAX_MAP_SIZE - 1);
    y1 = std::min(y1, MAX_MAP_SIZE - 1);
    int held = 0;
    for (int by = y0 / OCCUPANCY_BLOCK; by <= y1 / OCCUPANCY_BLOCK && y0 <= y1; ++by)
      for (int bx = x0 / OCCUPANCY_BLOCK; bx <= x1 / OCCUPANCY_BLOCK && x0 <= x1; ++bx)
        held += static_cast<int>(occupied_[static_cast<size_t>(by * OCCUPANCY_BLOCKS + bx)].size());
    return held;
  }
  template <class F>
  void for_each_occupied_cell(int x0, int y0, int x1, int y1, F visit) const {
    if (occupied_.empty()) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, MAX_MAP_SIZE - 1);
    y1 = std::min(y1, MAX_MAP_SIZE - 1);
    for (int by = y0 / OCCUPANCY_BLOCK; by <= y1 / OCCUPANCY_BLOCK && y0 <= y1; ++by)
      for (int bx = x0 / OCCUPANCY_BLOCK; bx <= x1 / OCCUPANCY_BLOCK && x0 <= x1; ++bx)
        for (const uint16_t cell : occupied_[static_cast<size_t>(by * OCCUPANCY_BLOCKS + bx)]) {
          const int cx = cell % MAX_MAP_SIZE, cy = cell / MAX_MAP_SIZE;
          if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1) visit(cx, cy);
        }
  }
  // Monsters of the code (or, by family, of the family) in the box of radius r around the
  // cell: radius 2 when r < 0, the whole level when r is 0. Counted per cell, so a large
  // monster counts once for each of its cells in the box.
  int count_mon(int code, int x, int y, int r, bool by_family) const;
  // Monsters the spawner of that number made: within 10 of the cell when near, else all.
  int count_mon_from_spawner(int number, int x, int y, bool near) const;
  int count_mobs_by_align(int letter) const;
  int count_reds() const { return count_mobs_by_align('e'); }
  int count_blues() const { return count_mobs_by_align('g'); }

  // ---- features (smap_features.cpp) ----
  // 0 created; 1 outside, a type outside 0..36, an occupied cell (nothing is ever
  // replaced) or a spawner mark outside the level tool.
  int add_feat(int x, int y, int typ, int val, int dest_x, int dest_y, const Item& item, const std::string& text);
  int del_feat(int x, int y);
  // A quest start or goal; it does replace what the cell held.
  int add_quest_trigger(int x, int y, int kind, int value);
  void del_all_spawners();
  int get_feat_typ(int x, int y) const;
  int get_feat_val(int x, int y) const;
  int get_feat_dest_x(int x, int y) const;
  int get_feat_dest_y(int x, int y) const;
  int get_feat_act_time(int x, int y) const;
  Item get_feat_itm(int x, int y) const;
  std::string get_feat_text(int x, int y) const;
  int set_feat_typ(int x, int y, int v);
  int set_feat_val(int x, int y, int v);
  int set_feat_act_time(int x, int y, int v);
  int set_feat_item(int x, int y, const Item& item);
  int set_feat_dest_x(int x, int y, int v);
  int set_feat_dest_y(int x, int y, int v);
  int set_feat_text(int x, int y, const std::string& text);
  // The first feature of that type and value, row by row from the top; 0 and its cell,
  // or 1 with x and y untouched.
  int get_xy_for_feature(int typ, int val, int& x, int& y) const;
  static int get_fea_type_from_name(std::string_view word) { return feature_type_from_name(word); }
  bool feature_blocking_sent(int x, int y, bool sanctuary_passable) const override;
  bool feature_is_lock(int x, int y, bool only_locked) const;
  bool feature_is_barrier(int x, int y, bool only_active) const;
  bool feature_is_hook(int x, int y) const;
  // A ticket gate whose ticket differs from the item.
  bool feature_is_ticket(int x, int y, const Item& item) const;
  int find_start_position(int& x, int& y, int val, int n) const;
  int find_bind_point(int& x, int& y, int kind) const;
  void get_portal_area(int& x, int& y) const {
    x = portal_area_x;
    y = portal_area_y;
  }
  bool has_bind_or_res_square() const { return bindable || has_res_square; }
  bool is_sunny() const;

  // ---- moving and free cells (smap_passability.cpp) ----
  using CMap::notblocked;
  bool notblocked(int x, int y, Mover mover) const override;
  // The ground alone lets the mover onto the square: what notblocked asks but whether a
  // creature stands there.
  bool ground_open(int x, int y, Mover mover) const;
  bool is_chokepoint(int x, int y) const;
  // A random free square of the level for the mover (only whether he is aquatic counts);
  // 0, or 1 when none was found.
  int get_free_rand_xy(int& x, int& y, Mover mover, OrePiles ore) const;
  // A random free square within r of (cx, cy) for the mover (a mountain walker's mountains
  // do not count); 0, or 1 when none was found.
  int get_free_area_xy(int& x, int& y, Mover mover, int cx, int cy, int r, bool allow_feature) const;
  // A free square near (cx, cy) for the mover, who must be able to land there (flying does
  // not count); 0, or 1 when none was found.
  int find_free_square(int cx, int cy, int& x, int& y, Mover mover) const;

  // ---- item piles (item_piles.cpp) ----
  int pile_item(int x, int y, int qty, const Item& item, bool nosave, int time, const std::string& owner);
  // Puts items down on top of the pile (a quantity below 1 adds nothing). An ownerless
  // stackable quantity without a time stamp of its own joins the one stack loose_stack_for
  // names, else it lies as a record of its own.
  int add_item(int x, int y, int qty, const Item& item, bool nosave, int time, const std::string& owner);
  // The record an ownerless stackable quantity put down on the cell joins: the topmost one
  // of the same item and keeping that lies loose (above the pile's first chest, and not
  // the level's furniture), ownerless; null when there is none, or when it cannot take the
  // whole quantity (a record holds at most INT_MAX): the quantity then lies on its own.
  MapItem* loose_stack_for(int x, int y, const Item& item, int qty, bool nosave) const;
  // A chest: what lies under it in its pile is inside it.
  static bool holds_contents(const MapItem& record);
  int add_item_to_pile_bottom(int x, int y, int qty, const Item& item, bool nosave, int time);
  int add_item_on_empty_tile(int x, int y, int qty, const Item& item, bool nosave, int time,
                             const std::string& owner);
  // Takes the whole top record away; the outputs the caller passes receive its values.
  int removeitm(int x, int y, int* qty_out, Item* item_out, int* time_out);
  int remove_item(int x, int y);  // one unit of the top record
  void remove_bottom_item(int x, int y);
  bool remove_second_item(int x, int y);
  int destroy_pile(int x, int y);
  // Frees a record the caller found in the cell's pile; a record that is not in that pile
  // is left alone.
  void unlink_pile_item(int x, int y, MapItem* record, MapItem* previous);
  MapItem* get_item_ptr(int x, int y) const { return on_map(x, y) ? piles.at(x, y) : nullptr; }
  Item get_item_code(int x, int y) const override;
  int get_item_qty(int x, int y) const;
  std::string get_item_owner(int x, int y) const;
  bool is_furniture(int x, int y) const;
  void set_item_code(int x, int y, const Item& item);
  void set_as_furniture(int x, int y);
  void unset_furniture(int x, int y);
  void set_pile_owner(int x, int y, const std::string& owner, int time);
  void clear_pile_owners(int x, int y);
  void change_item_code_everywhere(const Item& old_code, const Item& new_code);
  bool search_pile(int x, int y, const Item& item, bool same_base) const;
  int count_items_of_code(const Item& item, int x, int y, int scope) const;
  // What the pile shows as its count: its items but pseudo items and furnishings, down to
  // a chest (what lies under it is inside). Kept per cell until the pile changes.
  int count_pile_items(int x, int y) const;
  bool find_item_code_near(int base, int x, int y, int r) const;
  void pile_static_items();

  // ---- the level's item and feature files (level_item_file.cpp, level_feature_file.cpp) ----
  std::string get_items_filename() const;
  std::string get_features_filename() const;
  // 0 read, 1 no file or unreadable (logged; `how` tells which).
  int load_items(LevelFileRead* how = nullptr);
  // Relocks what players opened and ages what lies in the piles (once per upkeep round).
  void relock_and_decay() override;
  // Hands the item file's content to be written (platform/state_store.h): 0, or 1 when
  // the folder cannot be made (logged). Only the rows of piles changed since the last
  // save are made again, and of them only the changed piles' lines.
  int save_items() override;
  // Whether a pile changed since the item file's content was last read or handed over.
  bool items_changed_since_save() override;
  void prepare_item_rows() override { refresh_item_rows(); }
  bool item_rows_pending() const override { return !rows_built_ || rows_ahead_ < height; }
  // Makes ahead some of the rows a save point would make whole (every row after the items
  // were read), until about `budget` bytes of lines are made: the bytes made, 0 when none
  // is left to make. Spread over passes, it keeps the save point after a level's load to
  // what changed since, instead of every line of what lies there.
  size_t make_item_rows_ahead(size_t budget);
  // Every change of a pile goes through the functions above, which call this; whoever
  // changes a pile's records in place (a staff command, a script holding a record) calls
  // it too, so that the pile's lines in the item file are made again.
  void pile_changed(int x, int y);
  // How many piles' lines the item file's rows were made of, counted over the level's
  // life (each pile once per making).
  uint64_t item_cells_made() const { return item_cells_made_; }
  int load_features(LevelFileRead* how = nullptr);  // as load_items
  // Hands the feature file's content to be written, as save_items: 0, or 1 (logged; the
  // old file stays).
  int save_features();
  // The furniture records, wherever they lie in their piles, become the level file's static
  // items, then the level file is written.
  int save_map();
  // The readers and writers behind the four above, on memory, so that tests and the
  // fuzzers need no file.
  void read_items(std::string_view text);
  // The file's piles added to those the level has, which were put down while the file could
  // not be read: on a cell that holds both, the level's loose items stay on top, the file's
  // loose items come under them (one joins the stack the same items put down there would
  // join, loose_stack_for) and above the first chest the level's pile holds, so that a
  // chest of either keeps what lay under it; the file's chests come with what lay under them.
  void join_items(std::string_view text);
  std::string items_text() const;
  void read_features(std::string_view text);
  std::string features_text() const;

  // ---- its files that lie there but could not be read (held_level_files.cpp) ----
  // The level's load could not read its item or feature file: what the file holds is not
  // in the level, so nothing is written over the file until a read succeeds: its saves are
  // refused (logged once), the edits of its features are refused (social/), and while piles
  // put down meanwhile wait to join the file's the level stays loaded. The file is read
  // again every few seconds behind the loop; what is read joins the level.
  bool items_held() const { return items_held_.held; }
  bool features_held() const { return features_held_.held; }
  // At the level's own load: the files that could not be read are held, and what that
  // holds back is logged (once for a run of failed reads).
  void hold_unread_files(const LevelFileRead& features, const LevelFileRead& items);
  // Asks for new reads of the held files that have none on its way (held_file_reads.h).
  void ask_held_reads();
  // Takes the answers of those reads that have come: what was read joins the level
  // (join_items, read_features) and the file is the level's again, as is one that is gone
  // by now (an empty part of the level, as at a load). True when a file was let go.
  bool take_held_reads();
  // Piles changed on the level while its item file is held: it must stay loaded, or they
  // are lost (logged once).
  bool piles_wait_for_their_file();

  // ---- loading and upkeep (level_loading.cpp, relock_decay.cpp) ----
  using CMap::load;
  // Reads level n's file into this level; when there is none and allow_random is set, its
  // saved random level file. 0, or the reader's failure code (LOAD_UNREADABLE: the file
  // lies there but cannot be read; LOAD_DAMAGED: it was read but refused; `how` tells of the
  // last read). A continent never
  // unloads, and the level file's furniture goes onto its piles.
  int load(int n, bool allow_random, LevelFileRead* how = nullptr);

  // ---- random levels (random_level.cpp, random_contents.cpp) ----
  // Generates the level: caves for type 1 or 2, rooms joined by corridors otherwise; stairs
  // up to `up` and down to `down` (none when negative); spawners of the monster `code`
  // and one item spawner of `item_code` (none when 0). The tile-pair text gives floor,
  // wall, room wall, room floor and arch tiles. Answers 0.
  int mk_random(int level, int code, int up, int down, int type, const std::string& tile_pairs,
                const std::string& litter, int item_code);
  void mk_random_layout();
  void fill_with_wall(int region);
  void mk_caves();
  void carve(int x, int y);
  void mk_rooms();
  void dig_corridor(int x1, int y1, int x2, int y2);
  void place_up_stairs(int x, int y, int r);
  void place_down_stairs(int x, int y, int r);
  // Crops the level to its open cells and a border of wall; (ox, oy) is how far it moved.
  void trim_map(int& ox, int& oy);
  void mark_stairs();
  void place_random_contents();
  // The generator's brushes: the floor paints only over wall and floor, and
  // put_tile_on_wall only over walls; both clamp the cell one inside the edge.
  void put_tile(int x, int y, int t);
  void put_tile_on_wall(int x, int y, int t);
  void clamp_inside(int& x, int& y) const;
  bool in_map(int x, int y) const { return on_map(x, y); }
  // A blank level of tile 32, 5 to 249 cells a side. Answers 0.
  int init_blank(int number, int w, int h);

  // ---- flags ----
  bool no_pvp_allowed() const { return no_pvp; }
  bool no_blink_allowed() const { return no_blink; }
  bool no_mark_allowed() const { return no_mark; }
  bool is_arena() const { return arena; }
  void set_arena() { arena = true; }
  bool is_bindable() const { return bindable; }
  bool is_ctf() const { return ctf; }
  bool is_betting_ring() const { return betting_ring; }
  bool is_random_map() const { return is_random; }
  std::string get_clan_id() const { return clan_hall; }

  // The creature layer holds each registered creature's id + 1, so that the zero-filled
  // grid reads as empty.
  CellGrid<int32_t> sentients;
  CellGrid<MapFeature*> features;
  CellGrid<MapItem*> piles;
  int wall_tile = 35, floor_tile = 95;  // random levels
  int level_up = 0, level_down = -1, random_type = 1;
  std::vector<int> litter_tiles;
  int random_item_code = 0;
  int carve_count = 0, random_code = 0;
  bool no_pvp = false, no_blink = false, no_mark = false, arena = false, bindable = false, has_res_square = false,
       ctf = false, betting_ring = false;
  std::string clan_hall;
  int portal_area_x = 0, portal_area_y = 0;
  Spawners spawners;
  int parent_x = -1, parent_y = -1;  // where the way into a temporary level lies (on parent_level)
  int endx = 0, endy = 0, startx = 0, starty = 0;       // random levels: stairs down and up
  int portal_count = 0;  // player-made portals lying here
  bool ore_spawners = false;
  bool temporary = false;
  bool no_portals = false;
  int instance_key = 0;
  std::string spawner_script;
  bool lua_edited_this_map = false;
  bool requires_subscription = false;
  int depth = 0;
  std::map<int, Sentient*> good_npcs;
  std::map<int, Sentient*> players_here;
  // Tiles changed since the level file was last written (save_edited_levels writes it).
  bool level_file_stale = false;
  // The feature file's basic non-player characters: they are placed as creatures and take
  // no place in the spawner list, so the lines are kept to be written back with it.
  std::vector<SpawnerLine> basic_npc_lines;

 private:
  // Whether the cell lies inside; when not, logs that `what` was refused.
  bool cell_for_change(int x, int y, const char* what) const;
  MapFeature* feature_at(int x, int y) const { return on_map(x, y) ? features.at(x, y) : nullptr; }
  MapItem* bottom_of(int x, int y) const;
  // The top record a removal takes from, after its trace line; null (traced or logged)
  // when the cell is outside or empty.
  MapItem* top_to_remove(int x, int y, TraceScope& trace, const char* what);
  void pop_top(int x, int y);  // the cell has a pile
  // The record is furniture, about to change or go: the level file, which keeps the
  // furniture, is written with the item file's next save (save_items).
  void note_furniture(const MapItem* record) { furniture_unsaved_ = furniture_unsaved_ || (record && record->furniture); }
  // The kept count of the pile on (x, y) is forgotten: of the row y when x lies outside,
  // of every cell when y does.
  void forget_pile_count(int x, int y);
  // The item file's lines of the pile on (x, y), and of the piles of row y.
  void append_cell_items(std::string& out, int x, int y, bool decaying, bool single_player) const;
  void append_row_items(std::string& out, int y, bool decaying, bool single_player) const;
  // Makes row y's piece again: the changed cells' lines anew, the others' copied.
  void remake_item_row(int y);
  // The rows kept were made for this level's size and the settings now in force.
  bool item_rows_fit() const;
  // Makes again the rows of the item file whose piles changed (all when they do not fit).
  void refresh_item_rows();
  // Every row to be made whole, for the level's size and the settings now in force.
  void reset_item_rows();
  // Hands one of the level's own files to be written (platform/state_store.h: in the
  // server the save's thread writes it, trying again until it lands); 0, or 1 after a log
  // line saying `what` failed and why (the old file stays).
  int write_level_file(const std::string& path, std::vector<std::shared_ptr<const std::string>> parts,
                       const char* what) const;
  // One of the level's own files while it is held (held_level_files.cpp), and which of the
  // refusals it causes were logged: each is said once.
  struct HeldFile {
    bool held = false;
    bool write_told = false;
    bool unload_told = false;
    uint64_t ticket = 0;  // of the read on its way (held_file_reads.h); 0: none
  };
  // The answers of the held files' reads on their way are not wanted any more.
  void drop_held_reads();
  // The file held when its read says it could not be read; what that holds back (`what`
  // until it is read, `then` what happens then) logged at the first failure of a run.
  void hold_if_unread(HeldFile& file, const LevelFileRead& read, const std::string& path, const char* what,
                      const char* then);
  // The save of a held file, refused: 1, logged once.
  int refuse_held_write(HeldFile& file, const std::string& path);
  // Puts a feature on the cell, freeing whatever feature was there.
  MapFeature* replace_feature(int x, int y, int typ);
  void free_feature(int x, int y);
  void free_pile(MapItem*& top);
  // Features and pile records are only ever made on cells inside this extent, so freeing
  // the level need not visit the rest of the 250 x 250 grids.
  void note_used(int x, int y) {
    if (x >= used_width_) used_width_ = x + 1;
    if (y >= used_height_) used_height_ = y + 1;
  }
  // Every change of the creature layer goes through here, which keeps the blocks' lists.
  void put_sent(int x, int y, int id);
  int sent_id(int x, int y) const { return static_cast<int32_t>(static_cast<uint32_t>(sentients.at(x, y)) - 1u); }
  void read_spawner_line(std::string_view line);
  // Visits the cells of the box around (x, y) that lie inside the level.
  template <class F>
  int count_in_box(int x, int y, int r, F matches) const;

  int used_width_ = 0, used_height_ = 0;

  // The counts count_pile_items worked out, per cell (0: not known, else the count + 1),
  // made when first asked for and valid for the item definitions of `pile_counts_made_`.
  mutable std::unique_ptr<CellGrid<uint16_t>> pile_counts_;
  mutable uint64_t pile_counts_made_ = 0;

  // The occupied cells of the creature layer (y * 250 + x), listed by blocks of 8 x 8
  // cells (empty until a creature is first placed), for the searches near a point.
  static constexpr int OCCUPANCY_BLOCK = 8;
  static constexpr int OCCUPANCY_BLOCKS = (MAX_MAP_SIZE + OCCUPANCY_BLOCK - 1) / OCCUPANCY_BLOCK;
  std::vector<std::vector<uint16_t>> occupied_;

  // The item file's text as last handed over, one piece per row (null for a row without
  // items), where each pile's lines end in it, and the rows whose piles changed since with
  // their changed cells (a row marked ROW_WHOLE is made again whole).
  struct PileSpan {
    uint16_t x;
    uint32_t end;
  };
  static constexpr uint8_t ROW_KEPT = 0, ROW_CELLS = 1, ROW_WHOLE = 2;
  std::vector<std::shared_ptr<const std::string>> item_rows_;
  std::vector<std::vector<PileSpan>> row_spans_;
  std::vector<std::vector<uint16_t>> stale_cells_;
  std::vector<uint8_t> stale_rows_;
  std::vector<int> stale_row_list_;
  uint64_t item_cells_made_ = 0;
  bool rows_built_ = false;
  int rows_ahead_ = 0;  // the rows below this one were looked at by make_item_rows_ahead
  int rows_width_ = 0, rows_height_ = 0;
  bool rows_decaying_ = false, rows_single_player_ = false;
  // A pile changed since the item file's content was last read or handed over.
  bool items_unsaved_ = false;
  // A furniture record changed since the level file was last read or written.
  bool furniture_unsaved_ = false;
  // The item and feature files, while they are held.
  HeldFile items_held_, features_held_;
};
