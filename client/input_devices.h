#pragma once
// The keyboard and the mouse as the client core reads them. The display subsystem
// implements both on the graphics library; tests script them.
//
// A key is the graphics library's scancode (scan:: in client/keys.h) times 256 plus its
// character.
#include <string>

#include "client/keys.h"

inline int key_char(int key) { return key & 0xff; }
inline int key_scancode(int key) { return key >> 8; }

// Shift, Ctrl and Alt (SHIFT_FLAG, CTRL_FLAG, ALT_FLAG) in the two forms the client reads
// them: from the held keys of either side, and from the library's modifier flags.
struct KeyModifiers {
  int held = 0, flags = 0;
  int pick(bool library_flags) const { return library_flags ? flags : held; }
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual void poll() = 0;
  virtual bool keypressed() = 0;
  virtual int readkey() = 0;  // 0 when no key waits
  virtual void clear_buffer() = 0;
  // Play begins: the LED handling and the three-finger exit of the library are off.
  virtual void prepare_for_play() = 0;
  // The keys held now: one scancode (the library's key table), and the library's modifier
  // flags (SHIFT_FLAG, CTRL_FLAG, ALT_FLAG).
  virtual bool key_down(int scancode) {
    (void)scancode;
    return false;
  }
  virtual int shift_flags() { return 0; }
  KeyModifiers modifiers_now() {
    KeyModifiers m;
    if (key_down(scan::LSHIFT) || key_down(scan::RSHIFT)) m.held |= SHIFT_FLAG;
    if (key_down(scan::LCONTROL) || key_down(scan::RCONTROL)) m.held |= CTRL_FLAG;
    if (key_down(scan::ALT) || key_down(scan::ALTGR)) m.held |= ALT_FLAG;
    m.flags = shift_flags();
    return m;
  }
  // The modifiers held when the key readkey answered last was pressed. A pass may read a
  // key well after its press, when the modifier pressed with it is let go already: the
  // keyboard keeps them with the key. (Without a record of its own: those held now.)
  virtual KeyModifiers last_key_modifiers() { return modifiers_now(); }
  // The modifiers held when the key `scancode`, held now, went down.
  virtual KeyModifiers press_modifiers(int scancode) {
    (void)scancode;
    return modifiers_now();
  }
  // The name the library gives a scancode.
  virtual std::string scancode_name(int scancode) { return standard_key_name(scancode); }
  // A descriptor that turns readable when a key or the mouse does something, so that a
  // pass may rest in poll() until then; -1 when the keyboard has none. poll() empties it.
  virtual int wake_fd() { return -1; }
};

// Button bits of Mouse::buttons().
constexpr int MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4;

class Mouse {
 public:
  virtual ~Mouse() = default;
  virtual int buttons() = 0;
  // The movement counters as the library reports them this pass.
  virtual void mickeys(int& dx, int& dy) = 0;
  virtual int x() = 0;
  virtual int y() = 0;
  // The wheel's position; each step down lowers it by one.
  virtual int wheel() { return 0; }
};
