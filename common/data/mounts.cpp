/*
 * Fills the mount table from its data file and answers lookups by id. load() writes the ordered
 * map and then rebuilds the dense index, which the getters reach through get_mount; an undefined
 * id gives them 0 or false.
 */
#include "common/data/mounts.h"

#include "common/data/data_file.h"
#include "common/log.h"
#include "common/strings.h"

Mounts mounts;

namespace {
const char* const kMountsFile = "dat/mounts.txt";
}

int Mounts::load() {
  TraceScope trace("Mounts::load");
  int count = 0;
  for_each_data_line(kMountsFile, [&](const DataFields& f, int line_no) {
    // Eight columns are required; the ninth, the sound, is optional and stays empty on a short
    // line.
    if (!has_fields(f, 8, kMountsFile, line_no)) return true;
    Mount m;
    m.id = str_to_int(f[0]);
    m.name = f[1];
    m.object_code = static_cast<int>(parse_hex(f[2]));
    m.speed = str_to_int(f[3]);
    m.mount_type = first_char(f[4]);
    m.high_seas = to_upper(f[5]) == "Y";
    m.left_code = static_cast<int>(parse_hex(f[6]));
    m.right_code = static_cast<int>(parse_hex(f[7]));
    if (f.size() > 8) m.sound = f[8];
    // A repeated id replaces the earlier record, yet both lines are counted.
    mounts[m.id] = m;
    ++count;
    return true;
  });
  // New ids below the dense limit stay invisible to find() until this runs.
  index_.rebuild(mounts);
  return count;
}

const Mount* Mounts::get_mount(int id) const { return index_.find(id); }

int Mounts::get_mount_code(int id, int16_t direction) const {
  const Mount* m = get_mount(id);
  if (!m) return 0;
  return direction >= 1 && direction <= 4 ? m->right_code : m->left_code;
}

int Mounts::get_mount_speed(int id) const {
  const Mount* m = get_mount(id);
  return m ? m->speed : 0;
}

bool Mounts::is_high_seas(int id) const {
  const Mount* m = get_mount(id);
  return m && m->high_seas;
}

char Mounts::get_mount_type(int id) const {
  const Mount* m = get_mount(id);
  return m ? m->mount_type : 0;
}

std::vector<std::string> Mounts::get_sound_names() const {
  std::vector<std::string> names;
  for (const auto& [id, m] : mounts) {
    if (!m.sound.empty()) names.push_back(m.sound);
  }
  return names;
}
