#pragma once
// Health numbers (the indices of a creature's status values), magic types and the ranges
// of creature ids, shared by every rule that asks a creature about itself.
#include "common/id_pool.h"  // the ranges of creature ids

// Status values, one signed 16-bit number per health number: 0 absent, a positive value
// the turns left, -1 until something clears it.
enum HealthNumber {
  HN_POISONED = 0,
  HN_ASLEEP = 1,
  HN_BLIND = 2,
  HN_CHARMED = 3,
  HN_HELD = 4,
  HN_CONFUSED = 5,
  HN_INVISIBLE = 6,
  HN_POLYMORPHED = 7,
  HN_MEDITATING = 8,
  HN_DISEASED = 9,
  HN_FLOATING = 10,
  HN_HEXED = 11,
  HN_HALLUCINATING = 12,
  HN_HIDING = 13,
  HN_CRIMINAL = 14,
  HN_PEERING = 15,
  HN_BAD_BREATH = 16,
  HN_CHOKING = 17,
  HN_SLOWED = 18,
  HN_LYCANTHROPY = 19,
  HN_WEREWOLF_FORM = 20,
  HN_CLEAVED = 21,
  HN_XRAY_VISION = 22,
  HN_SPEEDY = 23,
  HN_RES_SICKNESS = 24,
  HN_ENRAGED = 25,
  HN_JAILED = 26,
  HN_GAGGED = 27,
  HN_IN_STOCKS = 28,
  HN_SICK = 29,
  HN_TRUESIGHT = 30,
  HN_PROTECTION = 31,
  HN_DISARMED = 32,
  HN_WOUNDED = 33,
  HN_QP = 34,
  HN_TURNED = 35,
  HN_BANDAGED = 36,
  HN_DRUNK = 37,
  HN_JUST_RESSED = 38,
  HN_REGENERATION = 39,
  HN_HEALTH = 40,
  HN_MANA = 41,
  HN_POWER = 42,
  HN_PILOT = 43,
  HN_PASSENGER = 44,
  HN_MOUNTED = 45,
  HN_FLYING = 46,
  HN_TRADING = 47,
  HN_FISHING = 48,
  HN_MR_CLEAVED = 49,
  HN_DETECT_TRAPS = 50,
  HN_HIDDEN_CANT_MOVE = 51,
  HN_STONE_FORM = 52,
  HN_HAMSTRUNG = 53,
  HN_INFRAVISION = 54,
  HN_TIPSY = 55,
  HN_SUN_PROTECTION = 56,
  HN_TRANSPARENT = 57,
  HN_AUTORES = 58,
  HN_STONED = 59,
  HN_REALLY_STONED = 60,
  HN_MOUNTAINWALK = 61,
  // Meditation's ascendance, reached at full rage: a charge hits harder and the player is
  // drawn glowing. The scripts have no name for it.
  HN_ASCENDANCE = 62,
};
constexpr int MAXHEALTHNUMS = 63;

// Magic types: the constant divided by 256 indexes a creature's resistances.
enum MagicType {
  MT_ARCANE = 0,
  MT_FIRE = 256,
  MT_POISON = 512,
  MT_VAMP = 768,
  MT_LIGHTNING = 1024,
  MT_COLD = 1280,
  MT_CLONE = 1536,
  MT_PARALYSE = 1792,
};
// A flag bit of attack words, not a type.
constexpr int MT_DODGEABLE = 1048576;
constexpr int NUM_MAGIC_TYPES = 8;

inline bool is_player_id(int id) { return id >= 0 && id < FIRST_SENTIENT_ID; }
