#pragma once
// The client's interface mode as a display test sets it, for the life of the object. Its
// own source: the graphics library's header declares a type MENU, which clashes with the
// interface mode of that name.
class TalkModeSwitch {
 public:
  TalkModeSwitch();  // remembers the mode in place
  ~TalkModeSwitch();
  TalkModeSwitch(const TalkModeSwitch&) = delete;
  TalkModeSwitch& operator=(const TalkModeSwitch&) = delete;

  // NPCTALK when on, else NORMAL.
  void talking(bool on);

 private:
  int saved_;
};
