#pragma once
// The lines through which the server tells a client what its player sees, and the values
// in them: the view lines' entries ("F"/"G"), the identity line of a monster ("i"), the
// position line ("R") and the creature line ("o"); a creature's status bits, its
// alignment letter for one viewer and the draw code one viewer sees it under.
//
// Numbers travel in base 222, view states as the packed view-state number, draw codes and
// objects in the compact item form. The client splits view and batched creature lines at
// the record separator and reads each record's fields at blanks, so every name placed in
// a line is kept free of both.
#include <string>

#include "common/items/item.h"

class Monster;
class Player;
class Sentient;

constexpr char RECORD_SEPARATOR = 30;

// The light field of a creature's view state: -2 the client sees through it, -1 none, and
// the glow of a named monster and of a boss.
constexpr int LIGHT_SEE_THROUGH = -2;
constexpr int LIGHT_NONE = -1;
constexpr int LIGHT_NAMED = 2;
constexpr int LIGHT_BOSS = 3;

// Draw-code bits the client reads: the creature is held or asleep; it ascends (drawn glowing).
constexpr int BODY_BIT_HELD = 0x1000000;
constexpr int BODY_BIT_ASCENDANCE = 0x2000000;
// The draw codes of a creature in stone form and of one meditating; the client draws its
// own player so while it meditates.
constexpr int BODY_STONE = 1320261;
constexpr int BODY_MEDITATING = 322;

// The one monster a viewer with HN_REALLY_STONED sees in another shape.
inline constexpr const char* STONED_VISION_MONSTER = "Pink Elephant";
constexpr int STONED_VISION_CODE = 0x8FFE28D;

// The 13 status bits of a creature's view state, each a health number but wounded, which
// damage over time sets too.
constexpr int STATUS_BIT_CONFUSED = 1, STATUS_BIT_ASLEEP = 2, STATUS_BIT_HELD = 4, STATUS_BIT_WOUNDED = 8;
constexpr int STATUS_BIT_CHOKING = 16, STATUS_BIT_DISARMED = 32, STATUS_BIT_QP = 64, STATUS_BIT_CLEAVED = 128;
constexpr int STATUS_BIT_MR_CLEAVED = 256, STATUS_BIT_POISONED = 512, STATUS_BIT_BLIND = 1024;
constexpr int STATUS_BIT_SLOWED = 2048, STATUS_BIT_DISEASED = 4096;

// The status bits of a creature; 0 for none.
int get_sent_status_bits(Sentient* s);
// The draw code under which the player in slot `viewer` sees the creature of that id.
Item get_seen_body_code(int viewer, int id);
Item get_seen_body_code(int viewer, Sentient* s);
// The alignment letter the viewer is shown for the creature. A monster of the custom
// alignment asks the scripts, which may remove creatures: hold ids across it.
int view_align_letter(Player& viewer, Sentient* s);

// Creature entry: record separator, then id, draw code, x, y, view state and direction;
// `letter` is the creature's alignment letter for the viewer.
void append_creature_entry(std::string& line, Player& viewer, Sentient* s, int letter, bool show_bosses);
// Object entry: record separator, then id -1, the item, x, y and its view state (light,
// and the pile count as health).
void append_object_entry(std::string& line, const Item& item, int x, int y, int light, int count);
// The viewer's position as the closing record of a view line: "R x y level".
void append_position_entry(std::string& line, const Player& p);
// "R x y level request": the position line with the number of the move it answers.
std::string position_line(const Player& p, int request);

// Whether the viewer must be sent the monster's identity line before seeing it.
bool needs_identity_line(const Monster& m, bool show_bosses);
// "i", id, alignment letter, shown name, weapon and shield: six TAB-separated fields.
// The quest marker comes from the quests, which may run scripts.
std::string identity_line(Player& viewer, Monster& m, bool show_bosses);
std::string identity_line(Player& viewer, Monster& m, int letter, bool show_bosses);

// "o id x y level draw-code fs health status direction" for the viewer.
std::string creature_line(int viewer, Sentient* s);
// "o id -1": the creature has left the viewer's picture.
std::string creature_gone_line(int id);
