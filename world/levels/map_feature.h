#pragma once
// The features a server level keeps on its cells: stairs, portals, traps, locks, signs,
// spawner marks, start and bind points and the markers that switch on level flags. The
// type number is what the feature file stores and what scripts see under the same names.
#include <string>
#include <string_view>

#include "common/id_pool.h"
#include "common/items/item.h"

enum FeatureType {
  FEATURE_NEWSTYLE = -2,  // what a feature file's "T" word maps to
  FEATURE_NONE = -1,
  LV_CHANGE = 0,
  SIGN,
  TRIG_MESS,
  TRIG_DARK,
  SPAWNER,
  TRIG_TELE,
  TRIG_TRAP,
  QUEST_START,
  QUEST_END,
  TRIG_BARRIER,
  TRIG_LOCK,
  TRIG_LOCK_NOPICK,
  SANCT,
  LV_CHG_XY,
  TRIG_PORTAL,
  TRIG_TRAPDOOR,
  FEATURE_START_POSITION,
  TRIG_TICKET,
  FEATURE_NO_PVP,
  FEATURE_JAIL,
  FEATURE_NO_BLINK,
  FEATURE_ARENA,
  FEATURE_PORTAL_AREA,
  FEATURE_PLYR_MERCH,
  FEATURE_NO_MARK,
  FEATURE_HOOK,
  FEATURE_SHRINE,
  FEATURE_BIND,
  FEATURE_FLAG,
  FEATURE_CTF,
  FEATURE_RING,
  FEATURE_CLAN_HALL,
  TRIG_STEP_SCRIPT,
  TRIG_SWITCH,
  FEATURE_SECRET_DOOR,
  TRIG_EXIT,
  FEATURE_RES_SQUARE,
  NUM_FEATURES
};

struct MapFeature {
  int typ = FEATURE_NONE;
  int val = 0;               // destination level, lock or trap state, quest number...
  int dest_x = 0, dest_y = 0;  // destination, or the range of a start position
  Item item;                 // key or ticket; a player's portal holds its owner's id as a plain code
  std::string text;          // sign text, script name, clan id
  int act_time = 0;          // game_time of the last activation
};

// A portal a player opened: its item is the plain code of the owner's slot (0 to 4). Such
// portals close with their levels and are never written to a feature file.
inline bool is_player_portal(const MapFeature& f) {
  return f.typ == TRIG_PORTAL && f.item.intVal() >= 0 && f.item.intVal() <= LAST_PLAYER_SLOT;
}

// A teleporter whose item is this plain code is hidden: the view does not draw it, a look
// does not tell it, and it says nothing to whom it takes.
constexpr int HIDDEN_TELEPORTER = 1;
// What a hook's value makes of its text: a message to whoever looks, or a sign read from
// beside it.
constexpr int HOOK_MESSAGE = 1, HOOK_SIGN = 2;

// The word a feature file line may begin with for each type; the word of the resurrection
// square holds a blank, so only "T" lines can carry that type.
std::string_view feature_file_name(int typ);
// The type of a feature file word: -2 for "T", -1 for a word that names no type.
int feature_type_from_name(std::string_view word);
