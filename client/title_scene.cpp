#include "client/title_scene.h"

#include <array>
#include <cstddef>
#include <initializer_list>

const int SCENE_BACKGROUND[SCENE_ROWS][SCENE_COLUMNS] = {
    {37, 37, 166, 166, 153, 19, 113, 27, 223, 56, 224, 27, 25, 19, 166, 153, 153, 37, 37},
    {37, 166, 19, 73, 19, 153, 28, 220, 166, 73, 166, 220, 29, 166, 166, 73, 155, 153, 37},
    {37, 166, 73, 48, 73, 155, 109, 40, 19, 166, 153, 40, 109, 153, 73, 192, 73, 166, 37},
    {37, 153, 155, 73, 153, 166, 29, 220, 166, 153, 19, 220, 28, 19, 166, 73, 166, 19, 37},
    {37, 37, 166, 153, 19, 153, 24, 220, 220, 220, 220, 220, 113, 166, 155, 166, 166, 37, 37},
};
const int SCENE_ACTOR_CODES[SCENE_ACTORS] = {0x1, 0x234, 0x22c, 0x34b, 0x234, 0x22c, 0x19, 0x15, 0x102, 0x0};
const int SCENE_HERO_AVATARS[HERO_AVATARS] = {0x327, 0x376, 0x3b2, 0x30e, 0x381,
                                             0x396, 0x391, 0x37c, 0x316, 0x3a2};
const int LEFT_CORNER_AVATARS[CORNER_AVATARS] = {678, 685, 679, 665, 689, 685, 845};
const int RIGHT_CORNER_AVATARS[CORNER_AVATARS] = {686, 556, 584, 683, 690, 843, 668};

namespace {

constexpr int CELL = 32;

// A path as the walks between its way points: each leg takes `steps` steps in a straight
// line, arriving at its point; a leg to (0, 0) hides the actor for its steps. The legs of
// every path add up to 52 steps.
struct Leg {
  int x, y, steps;
};

using Path = std::array<ScenePoint, SCENE_STEPS>;

Path walk(ScenePoint start, std::initializer_list<Leg> legs) {
  Path path{};
  int step = 0;
  ScenePoint at = start;
  if (step < SCENE_STEPS) path[static_cast<std::size_t>(step++)] = at;
  for (const Leg& leg : legs) {
    const ScenePoint from = at;
    for (int i = 1; i <= leg.steps && step < SCENE_STEPS; ++i) {
      if (leg.x == 0 && leg.y == 0) {
        path[static_cast<std::size_t>(step++)] = {};
        continue;
      }
      const bool hidden_start = from.x == 0 && from.y == 0;
      path[static_cast<std::size_t>(step++)] =
          hidden_start ? ScenePoint{leg.x, leg.y}
                       : ScenePoint{from.x + (leg.x - from.x) * i / leg.steps, from.y + (leg.y - from.y) * i / leg.steps};
    }
    at = {leg.x, leg.y};
  }
  while (step < SCENE_STEPS) path[static_cast<std::size_t>(step++)] = at;
  return path;
}

// The village: the hero comes down the road from the north gate, meets the guards at the
// well, and leaves by the east path; two guards patrol the square; a merchant crosses the
// market; a cat and a dog run about; two villagers walk to the fields; a crow (the fixed
// sprite) circles above the road.
const std::array<Path, SCENE_ACTORS>& paths() {
  static const std::array<Path, SCENE_ACTORS> all = {
      walk({9 * CELL, 1 * CELL}, {{9 * CELL, 2 * CELL, 6}, {7 * CELL, 2 * CELL, 8}, {7 * CELL, 3 * CELL, 6},
                                  {12 * CELL, 3 * CELL, 14}, {17 * CELL, 2 * CELL, 12}, {0, 0, 5}}),
      walk({3 * CELL, 2 * CELL}, {{6 * CELL, 2 * CELL, 13}, {6 * CELL, 3 * CELL, 13}, {3 * CELL, 3 * CELL, 13},
                                  {3 * CELL, 2 * CELL, 12}}),
      walk({13 * CELL, 3 * CELL}, {{13 * CELL, 1 * CELL, 13}, {16 * CELL, 1 * CELL, 13}, {16 * CELL, 3 * CELL, 13},
                                   {13 * CELL, 3 * CELL, 12}}),
      walk({0, 0}, {{0, 0, 9}, {1 * CELL, 3 * CELL, 1}, {10 * CELL, 3 * CELL, 24}, {10 * CELL, 4 * CELL, 8},
                    {0, 0, 9}}),
      walk({4 * CELL, 1 * CELL}, {{4 * CELL, 3 * CELL, 26}, {4 * CELL, 1 * CELL, 25}}),
      walk({15 * CELL, 2 * CELL}, {{11 * CELL, 2 * CELL, 26}, {15 * CELL, 2 * CELL, 25}}),
      walk({2 * CELL, 4 * CELL}, {{8 * CELL, 4 * CELL, 10}, {5 * CELL, 3 * CELL, 10}, {11 * CELL, 4 * CELL, 10},
                                  {2 * CELL, 4 * CELL, 21}}),
      walk({16 * CELL, 4 * CELL}, {{12 * CELL, 4 * CELL, 17}, {14 * CELL, 2 * CELL, 17}, {16 * CELL, 4 * CELL, 17}}),
      walk({1 * CELL, 1 * CELL}, {{1 * CELL, 3 * CELL, 20}, {0, 0, 12}, {17 * CELL, 3 * CELL, 1},
                                  {17 * CELL, 1 * CELL, 18}}),
      walk({8 * CELL, 0}, {{11 * CELL, 1 * CELL, 13}, {8 * CELL, 2 * CELL, 13}, {5 * CELL, 1 * CELL, 13},
                           {8 * CELL, 1, 13}}),
  };
  return all;
}

constexpr int HELD_TORCH = 27, HELD_SWORD = 25, HELD_SHIELD = 21;
constexpr int LAST_STILL_CODE = 512;  // codes up to here are not animated

}  // namespace

ScenePoint scene_position(int actor, int step) {
  if (actor < 0 || actor >= SCENE_ACTORS || step < 0 || step >= SCENE_STEPS) return {};
  return paths()[static_cast<std::size_t>(actor)][static_cast<std::size_t>(step)];
}

int hero_held_item(int step) {
  if (step <= 6) return HELD_TORCH;
  if (step <= 18) return HELD_SWORD;
  return HELD_SHIELD;
}

std::vector<SceneSprite> scene_sprites(int step, int hero_avatar, int (*random_frame)()) {
  std::vector<SceneSprite> sprites;
  for (int actor = 0; actor < SCENE_ACTORS; ++actor) {
    const ScenePoint at = scene_position(actor, step);
    if (at.x == 0 && at.y == 0) continue;
    if (actor == SCENE_FIXED_SPRITE) {
      sprites.push_back({SceneSprite::FIXED_SPRITE, actor, at.x, at.y, 0, 0});
      continue;
    }
    const bool hero = actor == SCENE_HERO;
    const int code = hero ? hero_avatar : SCENE_ACTOR_CODES[actor];
    const int frame = hero || code > LAST_STILL_CODE ? random_frame() : 0;
    sprites.push_back({SceneSprite::ITEM, actor, at.x, at.y, code, frame});
    if (hero) sprites.push_back({SceneSprite::HELD_ITEM, actor, at.x, at.y, hero_held_item(step), frame});
  }
  return sprites;
}
