#pragma once
// The current target: one of the beings the last frame drew (target_list), or a party
// member out of sight; input_state holds its id (-1 none) and cell.

// What the player targets (client_settings.target_type), stepped through in this order.
constexpr int TARGET_ALL = 0, TARGET_GOOD = 1, TARGET_EVIL = 2, TARGET_PARTY = 3;
constexpr int TARGET_TYPES = 4;
// A party member out of sight stays a target this close, in both directions.
constexpr int PARTY_TARGET_REACH = 7;
// The kind of the target list's entries.
constexpr char TARGET_KIND = 'T';

// Chooses anew: the first being drawn, or with the target lock the locked one (a party
// member near by when it is not drawn); -1 when none.
void pick_target();
// The being drawn after / before the current target.
void next_target();
void prev_target();
// The drawn being with that id; nothing changes when it is not drawn.
void select_target(int id);
// Keeps the current target while it is drawn (or a party member near by), else picks.
void confirm_target();
