// The feature layer of a server level: creating, changing and deleting features, and the
// questions the movers, the rules and the scripts ask of them.
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "world/levels/smap.h"

namespace {

// A range of start positions (dest_x..dest_y) that n lies outside; dest_x 0 means none.
bool outside_range(const MapFeature& f, int n) { return n != 0 && f.dest_x != 0 && (n < f.dest_x || n > f.dest_y); }

}  // namespace

// Neither this nor free_feature tests the bounds, so callers pass a cell that cell_for_change has
// accepted or that a loop over the level gave. Whatever feature stood here is deleted, and the
// returned pointer is never null but stays owned by the grid, valid until the cell's feature is
// freed or replaced.
MapFeature* SMap::replace_feature(int x, int y, int typ) {
  free_feature(x, y);
  note_used(x, y);
  auto* f = new MapFeature;
  f->typ = typ;
  f->item = Item(0);
  features.at(x, y) = f;
  // free_feature signals the pile only when an old feature stood here, so a pile on a bare cell
  // needs this call to learn that a feature has arrived.
  if (piles.at(x, y)) pile_changed(x, y);
  return f;
}

// The pile is signalled while the feature is still in place. The slot must be nulled after the
// delete, because every query tests this pointer to decide whether the cell has a feature.
void SMap::free_feature(int x, int y) {
  // A hook keeps in the item file what a bare square would not.
  if (features.at(x, y) && piles.at(x, y)) pile_changed(x, y);
  delete features.at(x, y);
  features.at(x, y) = nullptr;
}

// Returns 1 and changes nothing when the cell is refused, the type lies outside 0..NUM_FEATURES-1
// or a feature already stands there. Unlike add_quest_trigger it never overwrites, so a caller
// that wants to replace a feature deletes it first.
int SMap::add_feat(int x, int y, int typ, int val, int dest_x, int dest_y, const Item& item, const std::string& text) {
  if (!cell_for_change(x, y, "add_feat")) return 1;
  if (typ < 0 || typ >= NUM_FEATURES || features.at(x, y)) return 1;
  // The server keeps spawners in its spawner list, never as marks on the grid.
  if (typ == SPAWNER && program_kind != PROGRAM_LEVEL_TOOL) return 1;
  MapFeature* f = replace_feature(x, y, typ);
  f->val = val;
  f->dest_x = dest_x;
  f->dest_y = dest_y;
  f->item = item;
  f->text = text;
  return 0;
}

int SMap::del_feat(int x, int y) {
  if (!cell_for_change(x, y, "del_feat")) return 1;
  if (!features.at(x, y)) return 1;
  free_feature(x, y);
  return 0;
}

// Puts the trigger over any feature already there, logging the loss but still returning 0. Only
// val is set afterwards; the other fields keep what a new MapFeature starts with.
int SMap::add_quest_trigger(int x, int y, int kind, int value) {
  if (kind != QUEST_START && kind != QUEST_END) {
    writelog("bad create qtrig request\n");
    return 1;
  }
  if (!cell_for_change(x, y, "add_quest_trigger")) return 1;
  if (features.at(x, y)) writelog("trigger overwritten by quest at %d %d %d", x, y, level);
  replace_feature(x, y, kind)->val = value;
  return 0;
}

// Empties the spawner list and also removes the marks a level tool may have put on the grid. Any
// Spawner pointer obtained earlier dangles after this.
void SMap::del_all_spawners() {
  spawners.clear();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (features.at(x, y) && features.at(x, y)->typ == SPAWNER) free_feature(x, y);
}

int SMap::get_feat_typ(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->typ : FEATURE_NONE;
}
// A missing feature reads as -1, which a feature could also hold as its value; get_feat_typ tells
// the two apart.
int SMap::get_feat_val(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->val : -1;
}
int SMap::get_feat_dest_x(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->dest_x : -1;
}
int SMap::get_feat_dest_y(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->dest_y : -1;
}
int SMap::get_feat_act_time(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->act_time : 0;
}
// Item(-1) answers for a cell without a feature, while a feature made without an item carries
// Item(0).
Item SMap::get_feat_itm(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->item : Item(-1);
}
std::string SMap::get_feat_text(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f ? f->text : std::string();
}

namespace {

// Changes one field of the cell's feature: 0, or 1 when the cell has none.
template <class T>
int set_field(MapFeature* f, T MapFeature::*field, const T& value) {
  if (!f) return 1;
  f->*field = value;
  return 0;
}

}  // namespace

// The one setter that signals the pile, since turning a feature into a hook or out of one changes
// what the item file must keep. The signal goes out even when the cell has no feature and the call
// then returns 1.
int SMap::set_feat_typ(int x, int y, int v) {
  if (!cell_for_change(x, y, "set_feat_typ")) return 1;
  if (piles.at(x, y)) pile_changed(x, y);
  return set_field(features.at(x, y), &MapFeature::typ, v);
}
int SMap::set_feat_val(int x, int y, int v) {
  return cell_for_change(x, y, "set_feat_val") ? set_field(features.at(x, y), &MapFeature::val, v) : 1;
}
int SMap::set_feat_act_time(int x, int y, int v) {
  return cell_for_change(x, y, "set_feat_act_time") ? set_field(features.at(x, y), &MapFeature::act_time, v) : 1;
}
int SMap::set_feat_item(int x, int y, const Item& item) {
  return cell_for_change(x, y, "set_feat_item") ? set_field(features.at(x, y), &MapFeature::item, item) : 1;
}
int SMap::set_feat_dest_x(int x, int y, int v) {
  return cell_for_change(x, y, "set_feat_dest_x") ? set_field(features.at(x, y), &MapFeature::dest_x, v) : 1;
}
int SMap::set_feat_dest_y(int x, int y, int v) {
  return cell_for_change(x, y, "set_feat_dest_y") ? set_field(features.at(x, y), &MapFeature::dest_y, v) : 1;
}
int SMap::set_feat_text(int x, int y, const std::string& text) {
  return cell_for_change(x, y, "set_feat_text") ? set_field(features.at(x, y), &MapFeature::text, text) : 1;
}

// Scans row by row, so among several matches the one with the lowest y wins, then the lowest x. On
// failure x and y keep the caller's values.
int SMap::get_xy_for_feature(int typ, int val, int& x, int& y) const {
  for (int cy = 0; cy < height; ++cy)
    for (int cx = 0; cx < width; ++cx) {
      const MapFeature* f = features.at(cx, cy);
      if (f && f->typ == typ && f->val == val) {
        x = cx;
        y = cy;
        return 0;
      }
    }
  return 1;
}

bool SMap::feature_blocking_sent(int x, int y, bool sanctuary_passable) const {
  const MapFeature* f = feature_at(x, y);
  if (!f) return false;
  switch (f->typ) {
    case TRIG_BARRIER:
    case TRIG_LOCK:
    // A val of 0 means open or switched off, so the cell can be entered.
    case TRIG_LOCK_NOPICK: return f->val >= 1;
    case TRIG_TRAPDOOR: return true;
    case SANCT: return !sanctuary_passable;
    default: return false;
  }
}

// With only_locked, a lock must have a nonzero val and a dest_x of 0: one with val 2 and dest_x 1
// is still a lock, but does not count as locked.
bool SMap::feature_is_lock(int x, int y, bool only_locked) const {
  const MapFeature* f = feature_at(x, y);
  if (!f || (f->typ != TRIG_LOCK && f->typ != TRIG_LOCK_NOPICK)) return false;
  return !only_locked || (f->val != 0 && f->dest_x == 0);
}

bool SMap::feature_is_barrier(int x, int y, bool only_active) const {
  const MapFeature* f = feature_at(x, y);
  return f && f->typ == TRIG_BARRIER && (!only_active || f->val != 0);
}

bool SMap::feature_is_hook(int x, int y) const {
  const MapFeature* f = feature_at(x, y);
  return f && f->typ == FEATURE_HOOK;
}

// True when the ticket trigger asks for an item other than the one given. A matching item gives
// false, just as a cell without such a trigger does.
bool SMap::feature_is_ticket(int x, int y, const Item& item) const {
  const MapFeature* f = feature_at(x, y);
  return f && f->typ == TRIG_TICKET && f->item != item;
}

// A val of -1 accepts any start position and an n of 0 skips the range test. With dest_x 5 and
// dest_y 10, an n of 7 is accepted and 11 is passed over. The result is 0 for an exact match and
// for the any-position fallback alike.
int SMap::find_start_position(int& x, int& y, int val, int n) const {
  for (int cy = 0; cy < height; ++cy)
    for (int cx = 0; cx < width; ++cx) {
      const MapFeature* f = features.at(cx, cy);
      if (!f || f->typ != FEATURE_START_POSITION) continue;
      if ((val != -1 && f->val != val) || outside_range(*f, n)) continue;
      x = cx;
      y = cy;
      return 0;
    }
  // No start position suits: any start position will do, searched column by column.
  for (int cx = 0; cx < width; ++cx)
    for (int cy = 0; cy < height; ++cy) {
      const MapFeature* f = features.at(cx, cy);
      if (f && f->typ == FEATURE_START_POSITION) {
        x = cx;
        y = cy;
        return 0;
      }
    }
  // x and y are set even on failure, to the middle of the last row but one: 32, 62 on a level of
  // 64 by 64.
  x = width / 2;
  y = height - 2;
  return 1;
}

// A FEATURE_RES_SQUARE serves every kind, so whichever suitable cell comes first column by column
// wins, even if a bind feature of the wanted kind lies further on. A kind other than 0, 1 or 2 can
// match only such a square. On failure the answer is cell 1, 1 with a result of 1.
int SMap::find_bind_point(int& x, int& y, int kind) const {
  for (int cx = 0; cx < width; ++cx)
    for (int cy = 0; cy < height; ++cy) {
      const MapFeature* f = features.at(cx, cy);
      if (!f) continue;
      const bool bind_of_kind =
          f->typ == FEATURE_BIND && ((kind == 0 && f->val == 0) || ((kind == 1 || kind == 2) && f->val == kind));
      if (f->typ == FEATURE_RES_SQUARE || bind_of_kind) {
        x = cx;
        y = cy;
        return 0;
      }
    }
  x = 1;
  y = 1;
  return 1;
}
