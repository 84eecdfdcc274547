// The level's feature file: its features, one "T" line each, and its spawners, one
// "spawner" line each. Hand-made files may also name a feature by its word.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "world/levels/level_services.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/levels/text_lines.h"

namespace {

constexpr size_t MAX_SPAWNER_SCRIPT = 900;
constexpr std::string_view NPC_PREFIX = "npc|";

bool fits_short(int v) { return v >= -32768 && v <= 32767; }

// "T typ x y val item dest_x dest_y text": every field read in turn goes into the feature;
// the item only counts once the destination was read too, the text only as the last field.
void read_t_line(std::string_view line, MapFeature& f) {
  LineScan s(line);
  int typ = 0, x = 0, y = 0, val = 0, dest_x = 0, dest_y = 0;
  std::string item_text, text;
  if (!(s.lit('T') && s.number(typ))) return;
  f.typ = typ;
  if (!(s.number(x) && s.number(y) && s.number(val))) return;
  f.val = val;
  if (!(s.word(item_text, line.size()) && s.number(dest_x))) return;
  f.dest_x = dest_x;
  if (!s.number(dest_y)) return;
  f.dest_y = dest_y;
  f.item.setFromStr(item_text);
  if (s.word(text, line.size())) f.text = text;
}

// What a "T" line's type means on loading: what closes again, and which level flag it sets.
void settle_loaded_feature(MapFeature& f, int x, int y, SMap& map) {
  switch (f.typ) {
    case TRIG_TRAP:
    case TRIG_BARRIER:
    case TRIG_LOCK:
    case TRIG_LOCK_NOPICK:
    case TRIG_STEP_SCRIPT:
    case FEATURE_SECRET_DOOR: f.val = 1; break;  // armed, closed or locked on every load
    case TRIG_PORTAL: f.item = Item(-1); break;
    case TRIG_TRAPDOOR:
      if (f.val < 0) f.val = 0;
      break;
    case FEATURE_NO_PVP: map.no_pvp = true; break;
    case FEATURE_NO_BLINK: map.no_blink = true; break;
    case FEATURE_ARENA: map.arena = true; break;
    case FEATURE_NO_MARK: map.no_mark = true; break;
    case FEATURE_BIND: map.bindable = true; break;
    case FEATURE_CTF: map.ctf = true; break;
    case FEATURE_RING: map.betting_ring = true; break;
    case FEATURE_RES_SQUARE: map.has_res_square = true; break;
    case FEATURE_PORTAL_AREA:
      map.portal_area_x = x;
      map.portal_area_y = y;
      break;
    case FEATURE_CLAN_HALL: map.clan_hall = f.text; break;
    default: break;
  }
}

void write_spawner_line(std::string& out, const SpawnerLine& s) {
  append_format(out, "spawner %d %d %d %x %d %d %d %x %s\n", s.x, s.y, s.type, static_cast<unsigned>(s.code), s.rate,
                s.max, s.area, static_cast<unsigned>(s.quest), one_line(s.script).c_str());
}

}  // namespace

std::string SMap::get_features_filename() const {
  return sprintf_to_string("%s/%slvl%03d.fea", map_dir.c_str(), is_random ? "r" : "", level);
}

int SMap::load_features(LevelFileRead* how) {
  TraceScope trace("SMap::load_features");
  // The newest content counts, though it may still wait to be written.
  const auto bytes = read_level_file(get_features_filename(), how);
  if (!bytes) return 1;
  read_features(*bytes);
  return 0;
}

void SMap::read_features(std::string_view text) {
  for (std::string_view line : split_text_lines(text)) {
    if (!line.empty() && line[0] == '#') continue;
    std::string word;
    if (!LineScan(line).word(word, line.size())) continue;
    const int kind = feature_type_from_name(word);
    if (kind == FEATURE_NONE) continue;
    int typ = 0, x = 0, y = 0;
    LineScan cell(line);
    const bool have_cell = kind == FEATURE_NEWSTYLE ? cell.lit('T') && cell.number(typ) && cell.number(x) && cell.number(y)
                                                    : cell.word(word, line.size()) && cell.number(x) && cell.number(y);
    if (!have_cell) continue;
    if (!on_map(x, y)) {
      writelog("level %d: feature line for %d,%d refused: the cell lies outside the level", level, x, y);
      continue;
    }
    if (kind == SPAWNER) {
      if (program_kind == PROGRAM_LEVEL_TOOL) replace_feature(x, y, SPAWNER);
      read_spawner_line(line);
      continue;
    }
    // A line for a cell that holds a feature replaces it.
    MapFeature* f = replace_feature(x, y, kind);
    if (kind != FEATURE_NEWSTYLE) continue;  // a feature named by its word sets no flag
    read_t_line(line, *f);
    settle_loaded_feature(*f, x, y, *this);
  }
}

void SMap::read_spawner_line(std::string_view line) {
  LineScan s(line);
  std::string word;
  SpawnerLine sp;
  const bool whole = s.word(word, line.size()) && s.number(sp.x) && s.number(sp.y) && s.number(sp.type) &&
                     s.hex(sp.code) && s.number(sp.rate) && s.number(sp.max);
  if (!whole) {
    writelog("level %d: spawner line at %d,%d refused: it ends early", level, sp.x, sp.y);
    return;
  }
  if (s.number(sp.area) && s.hex(sp.quest)) s.rest(sp.script, MAX_SPAWNER_SCRIPT);
  if (!fits_short(sp.type) || sp.rate < 0 || sp.rate > Spawners::MAX_RATE_MINUTES || !fits_short(sp.max) ||
      !fits_short(sp.area) || !fits_short(sp.quest)) {
    writelog("level %d: spawner line at %d,%d refused: a number is out of range", level, sp.x, sp.y);
    return;
  }
  if (sp.type == SPAWN_ITEM) {
    if (sp.area > 0) sp.area = -1;
    // A chest there fills itself.
    if (search_pile(sp.x, sp.y, Item(BASE_CHEST), true)) return;
  }
  if (sp.script.compare(0, NPC_PREFIX.size(), NPC_PREFIX) == 0) {
    std::vector<std::string> parts;
    split(sp.script, "|", parts);
    level_services.add_basic_npc(sp.x, sp.y, level, sp.code, parts[1], parts.size() > 2 ? parts[2] : std::string());
    basic_npc_lines.push_back(sp);
    return;
  }
  spawners.add(sp.type, sp.code, sp.rate, level, sp.max, 0, sp.x, sp.y, sp.area, sp.quest, sp.script);
}

std::string SMap::features_text() const {
  std::string out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const MapFeature* f = features.at(x, y);
      // Spawners go below as spawner lines; quest goals come back with their quests; a
      // player's portal closes with the level.
      if (!f || f->typ == FEATURE_NONE || f->typ == SPAWNER || f->typ == QUEST_END || is_player_portal(*f)) continue;
      append_format(out, "T %d %d %d %d %s %d %d %s\n", f->typ, x, y, f->val, one_line(f->item.str(false)).c_str(),
                    f->dest_x, f->dest_y, one_line(add_us2(f->text)).c_str());
    }
  for (const Spawner& s : spawners.list) {
    if (s.sp_map_level != level || !on_map(s.x, s.y)) continue;
    write_spawner_line(out, {s.x, s.y, s.sp_type, s.sp_code, s.sp_rate / 60, s.sp_max, s.sp_area, s.quest_id,
                             s.script});
  }
  for (const SpawnerLine& s : basic_npc_lines)
    if (on_map(s.x, s.y)) write_spawner_line(out, s);
  return out;
}

int SMap::save_features() {
  TraceScope trace("smap save features");
  const std::string path = get_features_filename();
  if (features_held_.held) return refuse_held_write(features_held_, path);
  return write_level_file(path, {std::make_shared<const std::string>(features_text())}, "features");
}
