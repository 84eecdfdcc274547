#pragma once
// Mount definitions: speed, where a mount may go and how a mounted player is
// drawn facing left or right.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/data/data_file.h"

enum MountType : char {
  MOUNT_LAND = 'l',
  MOUNT_FLYING = 'f',
  MOUNT_WATER = 'w',
  MOUNT_ANPHIBIOUS = 'a'
};

struct Mount {
  int id = 0;
  std::string name;
  int object_code = 0;
  int speed = 0;
  char mount_type = 0;
  bool high_seas = false;
  int left_code = 0;
  int right_code = 0;
  std::string sound;
};

class Mounts {
 public:
  // Filled by load(); the by-id index is rebuilt there.
  std::map<int, Mount> mounts;

  Mounts() = default;
  virtual ~Mounts() = default;
  // The index points into this object's own map, so a copy rebuilds it (scripts may
  // assign one table to the global one).
  Mounts(const Mounts& other) : mounts(other.mounts) { index_.rebuild(mounts); }
  Mounts& operator=(const Mounts& other) {
    if (this != &other) {
      mounts = other.mounts;
      index_.rebuild(mounts);
    }
    return *this;
  }

  // Reads dat/mounts.txt into the table without emptying it first; the number
  // of lines taken, 0 when the file cannot be opened.
  int load();

  // The record (valid until the next load), or null for an undefined id.
  const Mount* get_mount(int id) const;
  // right_code for the facing directions 1-4, left_code for every other value. A facing is a
  // 16-bit value: a larger number (from a script) counts by its low 16 bits.
  int get_mount_code(int id, int16_t direction) const;
  int get_mount_speed(int id) const;
  bool is_high_seas(int id) const;
  char get_mount_type(int id) const;
  // The mounts' sound names that are not empty, in the order of their ids (the client's
  // mount samples).
  std::vector<std::string> get_sound_names() const;

 private:
  DenseIndex<Mount> index_;
};

extern Mounts mounts;
