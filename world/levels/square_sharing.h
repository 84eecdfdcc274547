#pragma once
// Squares that creatures share. A level's grid names one creature on each square, the one
// that came last; yet players share squares (one who arrives on the stairs another stands
// on, prisoners in a full cell, a dead player who rises, the flag game's start) and a
// creature may stand on its owner's or its target's square. Every way off a square goes
// through leave_square, so that whoever still stands there stays on the grid: others do
// not walk onto him, and what looks creatures up by square finds him.
class CreatureLevel;
class Sentient;

// Takes the creature off its square (its recorded x and y) of the level numbered `level`,
// `map`, and registers there again the other players in the game who stand on it, in the
// order of their slots: the last of them is the one shown. The one who shared the square
// when he was the only one; -1 when nobody or several did.
int leave_square(Sentient& s, CreatureLevel& map, int level);
// The same on the loaded level of that number; -1 when it is not loaded.
int leave_square(Sentient& s, int level);
