#pragma once
// What the world and level lines keep between lines, beside the player and the level
// themselves: a level file asked for, the ring level's card rule, the ship's hull, the
// ping of the last move request and the shimmer cell. One object for the run; each play
// cycle clears it.
#include <cstdint>

struct PlayState {
  bool level_request_pending = false;  // "L n" was sent; the next "K" answers it
  bool card_mode = false;              // a ring level: cards are played here
  int hull_strength = 0, hull_percent = 0;
  // The move request awaiting its answer is input_state.pending_move_token; it went out at
  // input_state.move_token_sent_ms, and the last answer took ping_ms.
  int ping_ms = 0;
  // The cell that shimmers in the heat (x -1: none), shown as a view object.
  int shimmer_x = -1, shimmer_y = -1;

  void reset() { *this = PlayState(); }
};
extern PlayState play_state;
