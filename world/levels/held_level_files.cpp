// A level's item or feature file that lies there but could not be read when the level
// loaded: the level plays on without what the file holds, and until a read succeeds
// nothing is written in the file's place, for the level's content would replace
// what the file keeps. Reads are tried again every few seconds (read_held_level_files);
// what one reads joins the level.
#include <string>

#include "common/log.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

void SMap::hold_unread_files(const LevelFileRead& features, const LevelFileRead& items) {
  hold_if_unread(features_held_, features, get_features_filename(),
                 "its features stay out of the game and cannot be edited", "");
  hold_if_unread(items_held_, items, get_items_filename(), "its piles stay out of the game",
                 ", and then join what was put down meanwhile");
}

void SMap::hold_if_unread(HeldFile& file, const LevelFileRead& read, const std::string& path, const char* what,
                          const char* then) {
  if (!read.unreadable()) return;
  file.held = true;
  if (read.first_failure())
    writelog("level %d: %s until %s can be read%s; nothing is written over it meanwhile (read again every %d s)", level,
             what, path.c_str(), then, HELD_FILE_RETRY_SECONDS);
}

int SMap::refuse_held_write(HeldFile& file, const std::string& path) {
  if (!file.write_told)
    writelog("level %d: %s not written: it has not been read yet, and nothing takes its place until it is", level,
             path.c_str());
  file.write_told = true;
  return 1;
}

bool SMap::piles_wait_for_their_file() {
  if (!items_held_.held || !items_changed_since_save()) return false;
  if (!items_held_.unload_told)
    writelog("level %d stays loaded: what was put down on it waits for %s to be read, to join its piles", level,
             get_items_filename().c_str());
  items_held_.unload_told = true;
  return true;
}

bool SMap::read_held_files() {
  bool let_go = false;
  if (items_held_.held) {
    LevelFileRead how;
    const auto bytes = read_level_file(get_items_filename(), &how);
    if (bytes) join_items(*bytes);
    if (!how.unreadable()) {
      items_held_ = {};
      let_go = true;
      if (bytes) writelog("level %d: the piles of %s joined those of the game", level, get_items_filename().c_str());
    }
  }
  if (features_held_.held) {
    LevelFileRead how;
    const auto bytes = read_level_file(get_features_filename(), &how);
    if (!how.unreadable()) {
      features_held_ = {};
      let_go = true;
    }
    if (bytes) {
      writelog("level %d: its features are back in the game", level);
      // Last: placing its characters calls out of the level code, which may unload it.
      read_features(*bytes);
    }
  }
  return let_go;
}

void read_held_level_files() {
  for (int n = 0; n < num_levels; ++n) {
    SMap* map = get_loaded_map(n);
    if (map && (map->items_held() || map->features_held()) && map->read_held_files())
      level_services.update_everyones_fov(n);
  }
}
