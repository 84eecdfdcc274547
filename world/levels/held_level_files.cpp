// A level's item or feature file that lies there but could not be read when the level
// loaded: the level plays on without what the file holds, and until a read succeeds
// nothing is written in the file's place, for the level's content would replace
// what the file keeps. Reads are tried again every few seconds, behind the loop
// (held_file_reads.h); what one reads joins the level.
#include <optional>
#include <string>

#include "common/log.h"
#include "world/levels/held_file_reads.h"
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

void SMap::ask_held_reads() {
  if (items_held_.held && items_held_.ticket == 0) items_held_.ticket = ask_held_file_read(get_items_filename());
  if (features_held_.held && features_held_.ticket == 0)
    features_held_.ticket = ask_held_file_read(get_features_filename());
}

void SMap::drop_held_reads() {
  for (HeldFile* file : {&items_held_, &features_held_})
    if (file->ticket != 0) drop_held_file_read(file->ticket);
}

bool SMap::take_held_reads() {
  bool let_go = false;
  std::optional<HeldFileAnswer> items = items_held_.ticket ? take_held_file_answer(items_held_.ticket) : std::nullopt;
  if (items) {
    items_held_.ticket = 0;
    const LevelFileRead how = note_level_file_read(get_items_filename(), items->error);
    if (items->bytes) join_items(*items->bytes);
    if (!how.unreadable()) {
      items_held_ = {};
      let_go = true;
      if (items->bytes)
        writelog("level %d: the piles of %s joined those of the game", level, get_items_filename().c_str());
    }
  }
  std::optional<HeldFileAnswer> features =
      features_held_.ticket ? take_held_file_answer(features_held_.ticket) : std::nullopt;
  if (features) {
    features_held_.ticket = 0;
    const LevelFileRead how = note_level_file_read(get_features_filename(), features->error);
    if (!how.unreadable()) {
      features_held_ = {};
      let_go = true;
    }
    if (features->bytes) {
      writelog("level %d: its features are back in the game", level);
      // Last: placing its characters calls out of the level code, which may unload it.
      read_features(*features->bytes);
    }
  }
  return let_go;
}

void take_held_level_reads() {
  for (int n = 0; n < num_levels; ++n) {
    SMap* map = get_loaded_map(n);
    if (map && (map->items_held() || map->features_held()) && map->take_held_reads())
      level_services.update_everyones_fov(n);
  }
}

void retry_held_level_files() {
  take_held_level_reads();
  for (int n = 0; n < num_levels; ++n)
    if (SMap* map = get_loaded_map(n)) map->ask_held_reads();
}
