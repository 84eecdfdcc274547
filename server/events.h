#pragma once
// Visual events ("E" lines) and their cancellation ("e"), sent to the ready players of a
// level who are close enough to see them.

// Event types, as the client draws and sounds them. The portals' two (20 and 21) are the
// level code's own (world/levels/level_services.h).
enum EventType {
  EVENT_STEP = 0,
  EVENT_MAGIC = 1,  // subtype: the spell number
  EVENT_HIT = 2,
  EVENT_MISS = 3,
  EVENT_QUAKE1 = 4,
  EVENT_QUAKE2 = 5,
  EVENT_MISSLE = 6,  // from (x, y) to the target square; subtype: the missile's kind
  EVENT_TRAP = 7,
  EVENT_GUN = 8,
  EVENT_LASER = 9,
  EVENT_HIT2 = 10,
  EVENT_WHIT = 11,
  EVENT_TELE = 12,
  EVENT_TELEFRAG = 13,
  EVENT_FDEATH = 14,
  EVENT_MDEATH = 15,
  EVENT_WDEATH = 16,
  EVENT_BLOCKED = 17,
  EVENT_PARRIED = 18,
  EVENT_RIPOSTE = 19,
  EVENT_STEAL = 22,
  EVENT_SHOOT = 23,
  EVENT_THUNDERCLAP = 24,
  EVENT_CRITICAL = 25,
  EVENT_EXPLOSION = 26,
  EVENT_THREAT = 27,
  EVENT_DAMAGE_NUMBER = 28,
};

// An event of creature `id` at (x, y) on the level, with a target square (tx, ty), or
// (-1, -1) for none.
void send_event(int level, int id, int x, int y, int typ, int styp, int tx, int ty);
// The same at the position and level of creature `id`; nothing when it does not exist.
void simple_send_event(int id, int typ, int styp, int tx, int ty);
// "e" with level, a, b, c, d to every ready player on the level.
void cancel_event(int level, int a, int b, int c, int d);
