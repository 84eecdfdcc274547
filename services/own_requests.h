#pragma once
// Whose request the server is handling, and what the stocks refuse him. One held in the
// stocks neither gives nor takes goods, and no request of his own moves him: not a step,
// a spell or an ability, an item, a command, a script it reaches, nor an order his client
// still held. What the staff and the rules do to him (a summons, the jail and its end) is
// not his request, and moves him as it moves anybody.

// What the stocks answer a request they refuse.
inline constexpr const char* STOCKS_REFUSAL = "You are held in the stocks: you can neither give nor take anything.";

// While it lives the server handles a request of the player in slot `id` (the dispatcher
// opens one around each line's handler). Scopes nest: the innermost counts.
class OwnRequestScope {
 public:
  explicit OwnRequestScope(int id);
  ~OwnRequestScope();
  OwnRequestScope(const OwnRequestScope&) = delete;
  OwnRequestScope& operator=(const OwnRequestScope&) = delete;

 private:
  int outer_;
};

// True while the server handles a request of the player in slot `id` himself.
bool handling_own_request(int id);

// True, and the player told STOCKS_REFUSAL, when the player of the slot is held in the
// stocks and the server is handling a request of his own: a move it would make of him is
// refused.
bool refuse_own_move_in_stocks(int slot);
