#pragma once
// The words of a fight that the rules, the scripts and the event lines share: what an
// attack came to, the attack word's kind, how a creature died, the clean-up's flags, the
// missile kinds and what a bash aims at.

// Attacker ids below 0 stand for damage without a creature; the "D" line carries them.
constexpr int ATTACKER_NONE = -1;
constexpr int ATTACKER_DEATH_VISION = -2;
// Damage from the surroundings (a fall, lava, a cursed item) carries the same id.
constexpr int ATTACKER_ENVIRONMENT = ATTACKER_DEATH_VISION;
constexpr int ATTACKER_DROWNING = -3;

// The result of one attack; a critical hit adds 100 to it.
enum AttackResult {
  ATR_MISS,
  ATR_KILL,
  ATR_HIT,
  ATR_NOTHING,
  ATR_GOOD_NPC,
  ATR_INVALID,
  ATR_XP_ONLY,
  ATR_FRIENDLY_FIRE,
  ATR_NO_PVP,
  ATR_NOOB,
  ATR_HEIMLICH,
  ATR_NON_PVP_TARGET,
  ATR_NON_PVP_ATTACKER,
  ATR_BLOCKED,
  ATR_PARRIED,
  ATR_NOT_MY_TARGET,
  ATR_QUEST_OWNER_MUST_KILL,
  ATR_DODGED
};

// The low part of an attack word; a magic type (MT_ in world/creatures/health.h) is added.
enum AttackKind { ATT_NORMAL, ATT_MAGIC, ATT_TURN };

// How a creature died, which decides what is left of it.
enum SplatKind { SD_NORMAL, SD_SUPERSPLAT, SD_TELEFRAG, SD_CRITICAL };

// The flag word of an attack's clean-up, one bit each.
enum CombatFlag {
  CF_NO_FOV_UPDATE = 1,
  CF_AUTO_ATTACK = 2,
  CF_DONT_BUMP_SKILLS = 4,
  CF_SUPER_SPLAT = 8,
  CF_CRITICAL = 16,
  CF_UNDEAD = 32,
  CF_NO_COUNTERS = 64,
  CF_DONT_REMOVE_MOB = 128,
  CF_DONT_MAKE_ATTACKER_VISIBLE = 256,
  CF_NO_WEAPON_EFFECTS = 512
};

// The bits of the attack report's ("A") shown word: the blow split its target, was a
// critical hit, destroyed an undead.
constexpr int SHOWN_SUPER_SPLAT = 8, SHOWN_CRITICAL = 16, SHOWN_UNDEAD = 32;

// What flies in a missile event.
enum MissileKind { MISSLE_AMMO, MISSLE_BOULDER, MISSLE_FIREBALL, MISSLE_BULLET, MISSLE_LASER, MISSLE_AXE };

// What a bash aims at.
enum BashTarget { BASH_DOOR, BASH_CHEST };
