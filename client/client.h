#pragma once
// The client program: start-up, then play cycles (intro and server list, an optional local
// server, connection and login, the main loop, clean-up) until the window is closed or
// the intro's Quit is chosen. One global object, `client`, holds the state the main loop
// keeps from pass to pass; the rest lives in the small headers beside this one.
#include <cstdint>
#include <string>

#include "client/frame_state.h"
#include "client/gates.h"
#include "client/loop_timers.h"
#include "client/pointer_state.h"

class Client {
 public:
  // Runs the program; 0 after a normal end (the intro's Quit, the close button), 1 after a
  // failure (configuration missing, display or script state not set up, the client out of
  // date, a failed login in "-s" mode, the data files unreadable after an update).
  int cmain(int argc, char** argv);

  // The parts of a play cycle, each usable on its own (tests drive them).
  // Clears everything one connection leaves behind and restarts the gates and timers.
  void reset_cycle_state();
  // The set-up between a successful login and the main loop.
  void start_play(bool new_character, const char* new_name);
  // Runs passes until quit_flag; false when the program must end at once.
  bool run_main_loop();
  // One pass: the rest (1 ms or more, see rest_until_due), then the pass's work. False when the program must end.
  bool main_loop_pass();
  bool pass_work();
  // The pass's rest: until the next frame, gate or timer is due, or a server line comes.
  void rest_until_due();
  // The clean-up after the main loop.
  void end_play();

  // The longest rest of a pass: the input is read at least this often even when nothing
  // is due (a key or the mouse ends the rest at once where the keyboard can wake it).
  // Tests whose scripts count passes as milliseconds set it to 1.
  int max_rest_ms = 100;

  ReadinessGates gates;
  LoopTimers timers;
  FrameState frames;
  PointerState pointer;

 private:
  // Start-up steps; the exit code, or -1 to go on to the play cycles.
  int start_up(int argc, char** argv);
  // One play cycle; the exit code when the program ends in it, else -1.
  int play_cycle();

  // The steps of a pass.
  void follow_mouse_buttons();
  void follow_pointer(int64_t now);
  void choose_cursor();
  void keep_gates(int64_t now);
  void run_timers(int64_t now);
  void draw_frame(int64_t now);
  // The frame interval of the pace setting, or the idle one once nothing has moved for a
  // while (see draw_frame).
  int current_frame_interval(int64_t now) const;
  void emit_ambient_particles();
  void advance_effects(int64_t now);
  // False when the program must end.
  bool handle_server_message();
  // A line from the server: full pace when it may start something moving, else one frame.
  void note_line(const std::string& line);
  void wait_after_connection_lost();
};

extern Client client;
