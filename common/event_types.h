#pragma once
// The kinds of the visual event line ("E"): what the client shows at a square, a missile
// from one square to another, a death. Server and client read the same numbers.
enum EventType {
  EVENT_STEP,
  EVENT_MAGIC,
  EVENT_HIT,
  EVENT_MISS,
  EVENT_QUAKE1,
  EVENT_QUAKE2,
  EVENT_MISSLE,
  EVENT_TRAP,
  EVENT_GUN,
  EVENT_LASER,
  EVENT_HIT2,
  EVENT_WHIT,
  EVENT_TELE,
  EVENT_TELEFRAG,
  EVENT_FDEATH,
  EVENT_MDEATH,
  EVENT_WDEATH,
  EVENT_BLOCKED,
  EVENT_PARRIED,
  EVENT_RIPOSTE,
  EVENT_PORTAL_UP,
  EVENT_PORTAL_DOWN,
  EVENT_STEAL,
  EVENT_SHOOT,
  EVENT_THUNDERCLAP,
  EVENT_CRITICAL,
  EVENT_EXPLOSION,
  EVENT_THREAT,
  EVENT_DAMAGE_NUMBER
};
// How many kinds there are; a line with another number is no event.
constexpr int NUM_EVENT_TYPES = EVENT_DAMAGE_NUMBER + 1;
