#pragma once
// The loop's side of the moves of goods (goods_moves.h): a move handed to the database's
// thread, and kept until its outcome is known. A move whose commit lost its answer is
// settled once the database answers again; one that must happen (an item given back to
// its queue, a delivery whose goods are already taken from the player) is tried again
// while the database cannot be reached. Each is looked at once a second.
#include <functional>
#include <string>

#include "services/database/goods_moves.h"

// Runs the move on the database's thread; `then` runs on the loop, exactly once, with
// whether it happened. A move the database cannot be reached for is kept and tried again
// when `must_happen`, else it counts as not done at once.
void move_goods(const char* what, std::string statement, std::function<void(bool done)> then, bool must_happen);
// A move whose outcome a job found unknown: `then` runs once it is settled.
void settle_goods_move_later(const char* what, const GoodsMove& move, std::function<void(bool done)> then);
// Once a second: the kept moves tried or settled again, when the database answers.
void keep_moving_goods();
// At shutdown, when the database did not come back: each kept move in the log, with its
// statement, for the operator to carry out by hand. The keeper is empty afterwards.
void log_unfinished_goods_moves();
size_t unfinished_goods_moves();
