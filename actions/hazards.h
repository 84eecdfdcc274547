#pragma once
// What hurts a player where he stands, and what keeps him fed (the per-player timer's
// hazard, hunger and staggered steps): lava, the high seas, deep water, the void, the sun
// on a vampire and silver on the undead; digestion and overeating once a minute with the
// reminders for the sick and the dead; choking and poison on the player's own seconds.
// Dungeon masters are spared the hazards and hunger.
class PlayerSecond;

// The hazards, in order; each acts on the values of its moment, so a hazard that kills
// the player leaves him to no later one.
void apply_hazards(PlayerSecond& ps);
// Once a minute: digestion, overeating and starving, then the reminders.
void minute_of_hunger(PlayerSecond& ps);
// The staggered chores.
void choke(PlayerSecond& ps);
void suffer_poison(PlayerSecond& ps);
