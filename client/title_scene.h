#pragma once
// The animated scene of the title screen: a village of 19 x 5 map tiles in which ten
// actors walk paths of 52 steps (the hero with the item it holds, villagers, animals and
// one fixed sprite), redrawn every 20th pass of the intro.
#include <vector>

constexpr int SCENE_COLUMNS = 19, SCENE_ROWS = 5;
constexpr int SCENE_ACTORS = 10;
constexpr int SCENE_STEPS = 52;
constexpr int SCENE_HERO = 0;         // drawn with the chosen hero avatar
constexpr int SCENE_FIXED_SPRITE = 9;  // a sprite of the sprite sheet
constexpr int HERO_AVATARS = 10;
constexpr int CORNER_AVATARS = 7;  // choices for each of the two corners

extern const int SCENE_BACKGROUND[SCENE_ROWS][SCENE_COLUMNS];
extern const int SCENE_ACTOR_CODES[SCENE_ACTORS];
extern const int SCENE_HERO_AVATARS[HERO_AVATARS];
extern const int LEFT_CORNER_AVATARS[CORNER_AVATARS];
extern const int RIGHT_CORNER_AVATARS[CORNER_AVATARS];
// Where the fixed sprite lies on the sprite sheet.
constexpr int SCENE_SPRITE_X = 128, SCENE_SPRITE_Y = 160;

struct ScenePoint {
  int x = 0, y = 0;  // pixels on the scene's canvas; (0, 0): the actor is not shown
};
// Actor `actor`'s position at `step` (0..51).
ScenePoint scene_position(int actor, int step);
// The item the hero holds at `step`: a torch at first, then a sword, then a shield.
int hero_held_item(int step);

// One sprite of a scene drawing, in drawing order.
struct SceneSprite {
  enum Kind { ITEM, HELD_ITEM, FIXED_SPRITE } kind = ITEM;
  int actor = 0;
  int x = 0, y = 0;
  int code = 0;   // item or creature code (ITEM, HELD_ITEM)
  int frame = 0;  // animation frame 0..3
};
// The actors of one step: the hero as `hero_avatar` with its held item on top, the others
// with a random frame (frame 0 for codes up to 512); actors not shown at the step are left
// out. `random_frame` answers 0..3.
std::vector<SceneSprite> scene_sprites(int step, int hero_avatar, int (*random_frame)());
