/*
 * Holds three independent queues of short-lived effects, newest at the front and bounded in
 * length. The add functions fill in a record and push it; the ageing functions walk a queue,
 * update each entry and erase the finished ones. Events age by the clock, from their creation
 * stamp, whereas missiles and particles advance by the dt they are handed. Erasing shifts deque
 * elements, so pointers and iterators into a queue must not be kept across those calls.
 */
#include "client/registry/timed_effects.h"

#include <algorithm>
#include <cmath>

#include "client/object_registry.h"
#include "client/utilities.h"
#include "common/combat_codes.h"
#include "common/data/spells.h"
#include "common/log.h"
#include "common/utils.h"
#include "platform/clock.h"

std::deque<MapEvent> events;
std::deque<Missile> missiles;
std::deque<Particle> particles;

namespace {

// Lines from the server can make events faster than they expire; beyond these the oldest
// go first.
constexpr size_t MAX_EVENTS = 10000;
constexpr size_t MAX_MISSILES = 2000;
constexpr size_t MAX_PARTICLES = 10000;

// Indexed by event type, so the order must follow the type numbers. A type added without a value
// here would get lifetime 0.
constexpr int LIFETIME_MS[NUM_EVENT_TYPES] = {300, 600,  150,  300, 1000, 5000, 500, 500, 500, 500,
                                              200, 200,  100,  100, 200,  200,  200, 100, 100, 100,
                                              1400, 1400, 300, 500, 200,  200,  500, 5000, 200};

constexpr int ANIMATION_FRAME_MS = 500, EXPLOSION_FRAME_MS = 100;
constexpr float MISSILE_CELLS_PER_MS = 0.02f;

// Angles in radians with y growing downwards: the sine of a quarter turn is 1, which increases y,
// and that of three quarters is -1.
constexpr float DOWNWARDS = 1.5707964f, UPWARDS = 4.712389f, FULL_TURN = 6.2831853f;
constexpr float PARTICLE_SPEED = 0.002f;
constexpr int PARTICLE_DRIFTING = 2, PARTICLE_RISING = 3, PARTICLE_DROP = 1, PARTICLE_SPARK = 4;
constexpr int PARTICLE_LARGE_BIT = 0x10;

// Adds in front and drops from the back, so a full list loses its oldest entry and never exceeds
// the limit.
template <typename T>
void push_newest(std::deque<T>& list, const T& value, size_t limit) {
  list.push_front(value);
  if (list.size() > limit) list.pop_back();
}

// Ages and moves one particle but leaves removal to move_particles. Drifting ones now and then
// pick a new random direction; rising ones now and then jump 0.05 cells sideways.
void move_particle(Particle& p, int dt) {
  p.age_ms += dt;
  if (p.type == PARTICLE_DRIFTING && int_rand(10) == 0) p.direction = static_cast<float>(rand_unit()) * FULL_TURN;
  const float step = p.speed * static_cast<float>(dt);
  p.x += std::cos(p.direction) * step;
  p.y += std::sin(p.direction) * step;
  p.covered += step;
  if (p.type == PARTICLE_RISING && int_rand(10) == 0) p.x += int_rand(2) == 0 ? 0.05f : -0.05f;
  // Landing sets the speed to 0, which also makes this test fail afterwards, so the extra second
  // is granted once.
  if (p.type == PARTICLE_DROP && p.covered > 0.5f && p.speed > 0) {
    // The drop lands and lingers.
    p.speed = 0;
    p.lifetime_ms += 1000;
    // Scatters landed drops sideways: a random 12 gives (12 - 8) * 0.03125 = 0.125 cells.
    p.x += static_cast<float>(int_rand(16) - 8) * 0.03125f;
  }
}

}  // namespace

int add_event(int owner, int x, int y, int level, int target_x, int target_y, int type, int subtype) {
  MapEvent e;
  e.owner = owner;
  e.created_ms = platform::now_ms();
  e.x = x;
  e.y = y;
  e.level = level;
  e.target_x = target_x;
  e.target_y = target_y;
  e.type = type;
  // For an explosion subtype is the animation frame, which starts at 0 whatever the caller passed.
  e.subtype = type == EVENT_EXPLOSION ? 0 : subtype;
  push_newest(events, e, MAX_EVENTS);
  if (tracing_active()) {
    TraceScope ts("add event", false);
    ts.log("added event owner=%d x=%d y=%d type=%d T=%lld", owner, x, y, type, static_cast<long long>(e.created_ms));
  }
  return 0;
}

int event_lifetime_ms(const MapEvent& e) {
  // The bounds test must come before the table lookup below; an unknown type gets 0 and so expires
  // as soon as any time has passed.
  if (e.type < 0 || e.type >= NUM_EVENT_TYPES) return 0;
  // Some spell effects outlast the table's value for magic: effect 35 lives 5000 ms, effect 49
  // 3000 ms. Other effects fall through to the table.
  if (e.type == EVENT_MAGIC && spells.is_valid_id(e.subtype)) {
    switch (spells.rows[static_cast<size_t>(e.subtype)].effect_nr) {
      case 35: return 5000;
      case 40: case 41: case 43: return 10000;
      case 49: return 3000;
      default: break;
    }
  }
  return LIFETIME_MS[e.type];
}

// The search runs from the newest event, so the latest marker of that owner wins.
MapEvent* find_event_type27(int owner) {
  for (MapEvent& e : events)
    if (e.type == EVENT_THREAT && e.owner == owner) return &e;
  return nullptr;
}

int cancel_event(int level, int target_x, int target_y, int type, int subtype) {
  // With equal events in the list the newest one goes and the others stay.
  const auto it = std::find_if(events.begin(), events.end(), [&](const MapEvent& e) {
    return e.level == level && e.target_x == target_x && e.target_y == target_y && e.type == type &&
           e.subtype == subtype;
  });
  if (it != events.end()) events.erase(it);
  return 0;
}

// Removes expired events and returns how many of them were quakes. The clock is read once, so one
// pass judges all events by the same time.
int deteriorate() {
  const int64_t now = platform::now_ms();
  int quakes_ended = 0;
  for (auto it = events.begin(); it != events.end();) {
    const int64_t elapsed = now - it->created_ms;
    if (it->type == EVENT_PORTAL_UP || it->type == EVENT_PORTAL_DOWN)
      it->subtype = static_cast<int>(std::min<int64_t>(elapsed / ANIMATION_FRAME_MS, INT32_MAX));
    if (it->type == EVENT_EXPLOSION) it->subtype = static_cast<int>(std::min<int64_t>(elapsed / EXPLOSION_FRAME_MS, INT32_MAX));
    // An event exactly as old as its lifetime survives this pass.
    if (elapsed <= event_lifetime_ms(*it)) {
      ++it;
      continue;
    }
    if (tracing_active()) {
      TraceScope ts("deteriorate", false);
      ts.log("deleting event owner=%d x=%d y=%d type=%d t=%lld", it->owner, it->x, it->y, it->type,
             static_cast<long long>(elapsed));
    }
    if (it->type == EVENT_QUAKE1 || it->type == EVENT_QUAKE2) ++quakes_ended;
    it = events.erase(it);
  }
  return quakes_ended;
}

int add_missile(int x, int y, int target_x, int target_y, int subtype) {
  Missile m;
  m.start_x = x;
  m.start_y = y;
  m.target_x = target_x;
  m.target_y = target_y;
  m.x = static_cast<float>(x);
  m.y = static_cast<float>(y);
  m.subtype = subtype;
  // The target is widened to double before subtracting, so distant coordinates cannot overflow
  // int. An offset of (3, 4) gives distance 5; equal cells give distance 0, and the first move
  // with dt >= 0 removes the missile.
  const double dx = static_cast<double>(target_x) - x, dy = static_cast<double>(target_y) - y;
  m.direction = static_cast<float>(std::atan2(dy, dx));
  m.total_distance = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  push_newest(missiles, m, MAX_MISSILES);
  return 0;
}

// Returns whether there was anything to move at the start, so the call that removes the last
// missile still returns true.
bool move_missiles(int dt) {
  if (missiles.empty()) return false;
  const float step = MISSILE_CELLS_PER_MS * static_cast<float>(dt);
  for (auto it = missiles.begin(); it != missiles.end();) {
    Missile& m = *it;
    m.x += std::cos(m.direction) * step;
    m.y += std::sin(m.direction) * step;
    m.covered += step;
    if (m.subtype == MISSLE_AXE) ++m.frame;
    if (tracing_active()) {
      TraceScope ts("move missiles", false);
      ts.log("missle %.1f %.1f dt=%d tdist=%.1f cdist=%.1f", static_cast<double>(m.x), static_cast<double>(m.y), dt,
             static_cast<double>(m.total_distance), static_cast<double>(m.covered));
    }
    // Arrival is judged by the distance covered, not by position. With dt = 100 a step is 2 cells,
    // so a missile with 5 to go is removed on the third step, at 6.
    if (m.total_distance <= m.covered)
      it = missiles.erase(it);
    else
      ++it;
  }
  return true;
}

void add_particle(float x, float y, int level, int flags, int lifetime_ms, int colour, float direction, float speed) {
  Particle p;
  p.x = x;
  p.y = y;
  p.level = level;
  // The low four bits are the type and bit 0x10 the size: flags 0x12 make a drifting particle of
  // size 2.
  p.type = flags & 15;
  p.size = (flags & PARTICLE_LARGE_BIT) != 0 ? 2 : 1;
  p.direction = DOWNWARDS;
  if (p.type == PARTICLE_DRIFTING) p.direction = static_cast<float>(rand_unit()) * FULL_TURN;
  if (p.type == PARTICLE_RISING) p.direction = UPWARDS;
  // A negative direction keeps the type's default; 0 is a real direction, towards larger x. For
  // speed it is 0 that selects the default.
  if (direction >= 0) p.direction = direction;
  p.speed = speed != 0 ? speed : PARTICLE_SPEED;
  p.lifetime_ms = lifetime_ms;
  p.colour = colour;
  push_newest(particles, p, MAX_PARTICLES);
}

bool move_particles(int dt) {
  if (particles.empty()) return false;
  for (auto it = particles.begin(); it != particles.end();) {
    move_particle(*it, dt);
    // Tested after the move, so a drop that lands in this step already has its longer lifetime.
    // Sparks also end after 4.5 cells.
    const bool spent = (it->type == PARTICLE_SPARK && it->covered > 4.5f) || it->age_ms >= it->lifetime_ms;
    it = spent ? particles.erase(it) : it + 1;
  }
  return true;
}

void clear_timed_effects() {
  events.clear();
  missiles.clear();
  particles.clear();
}
