#include "services/player_log_budget.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <iterator>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/log_gate.h"
#include "common/net/loopback.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/staff_lists.h"
#include "world/creatures/player.h"

namespace {

// One minute of one kind of lines of a budget.
struct Minute {
  int64_t start = 0;  // curr_s of the minute's first line
  int written = 0, left_out = 0;
  size_t bytes = 0;

  bool open() const { return written + left_out > 0; }
  bool over() const { return open() && curr_s - start >= PLAYER_LOG_MINUTE_SECONDS; }
};

// A minute of records of coming and going, with the addresses and machines written in it
// whatever its bytes, and how many of the records left out came from others.
struct RecordMinute : Minute {
  std::vector<std::string> identities;
  int further_identities = 0;
};

struct Budget {
  Minute log, chat, emote, rows, dm_tries;
  RecordMinute records;
};

// The slot whose lines the log's gate counts now (-1: none, the line is the server's own).
// Only the main loop's thread handles peers.
thread_local int current_peer = -1;

bool valid_slot(int id) { return id >= 0 && id < MAX_PLAYERS; }

std::string address_key(const Player& p) { return "address " + p.ip; }

// Whose budget the slot's lines count against: his account once his login has shown it,
// his address before.
std::string key_of(int id) {
  const Player& p = player_table[id];
  if (!p.account_name.empty()) return "account " + to_lower(p.account_name);
  return address_key(p);
}

bool is_address(const std::string& key) { return key.rfind("address ", 0) == 0; }

// The summaries are the server's own lines, whoever's line closed the minute.
void close_log_minute(const std::string& key, Minute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0)
    writelog("%s: %d refused or suspect request lines left out of the log this minute", key.c_str(), m.left_out);
  m = Minute();
}

void close_chat_minute(const std::string& key, Minute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0) writelog("%s: %d lines of speech dropped this minute", key.c_str(), m.left_out);
  m = Minute();
}

void close_emote_minute(const std::string& key, Minute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0) writelog("%s: %d emotes kept from the others this minute", key.c_str(), m.left_out);
  m = Minute();
}

void close_record_minute(const std::string& key, RecordMinute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0)
    writelog("%s: %d logins and leavings left out of the log this minute, %d of them from further addresses or "
             "machines",
             key.c_str(), m.left_out, m.further_identities);
  m = RecordMinute();
}

void close_rows_minute(const std::string& key, Minute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0) writelog("%s: %d requests for database rows refused this minute", key.c_str(), m.left_out);
  m = Minute();
}

void close_dm_tries_minute(const std::string& key, Minute& m) {
  const PeerLogScope none(-1);
  if (m.left_out > 0)
    writelog("%s: %d tries of the dungeon masters' password refused this minute", key.c_str(), m.left_out);
  m = Minute();
}

// Closes each minute of the budget that has ended, or every one of them; whether one is
// still open.
bool close_minutes(const std::string& key, Budget& b, bool all) {
  if (all || b.log.over()) close_log_minute(key, b.log);
  if (all || b.chat.over()) close_chat_minute(key, b.chat);
  if (all || b.emote.over()) close_emote_minute(key, b.emote);
  if (all || b.records.over()) close_record_minute(key, b.records);
  if (all || b.rows.over()) close_rows_minute(key, b.rows);
  if (all || b.dm_tries.over()) close_dm_tries_minute(key, b.dm_tries);
  return b.log.open() || b.chat.open() || b.emote.open() || b.records.open() || b.rows.open() || b.dm_tries.open();
}

// The budgets of one kind of keys (the accounts, or the addresses), each key's its own, at
// most `capacity` of them. When it is full, the keys whose minutes have all ended make room,
// and past them the key used longest ago: its minutes end early (what they left out told).
// Addresses and accounts have a table each, so that a peer who comes from more addresses
// than the table holds only ever crowds out addresses, his own first, and never the
// accounts' budgets, which a peer cannot make more of than the accounts he can log in to.
class BudgetTable {
 public:
  Budget& of(const std::string& key) {
    if (auto found = index_.find(key); found != index_.end()) {
      // The most recently used first: the last is the one to make room.
      order_.splice(order_.begin(), order_, found->second);
      return found->second->budget;
    }
    if (order_.size() >= capacity_) make_room();
    order_.push_front(Entry{key, Budget()});
    index_.emplace(order_.front().key, order_.begin());
    return order_.front().budget;
  }

  // Each minute that has ended closed; the keys with none open leave.
  void close_ended() {
    for (auto it = order_.begin(); it != order_.end();)
      it = close_minutes(it->key, it->budget, false) ? std::next(it) : erase(it);
    swept_s_ = curr_s;
  }

  void forget_all() {
    for (Entry& e : order_) close_minutes(e.key, e.budget, true);
    index_.clear();
    order_.clear();
    swept_s_ = -1;
  }

  size_t size() const { return order_.size(); }
  void set_capacity(size_t keys) { capacity_ = std::max(keys, LEAST_LOG_BUDGET_KEYS); }

 private:
  struct Entry {
    std::string key;
    Budget budget;
  };
  using Order = std::list<Entry>;

  void make_room() {
    // The minutes end by the second: one sweep a second finds every key that has ended.
    if (swept_s_ != curr_s) close_ended();
    while (!order_.empty() && order_.size() >= capacity_) {
      close_minutes(order_.back().key, order_.back().budget, true);
      erase(std::prev(order_.end()));
    }
  }

  Order::iterator erase(Order::iterator it) {
    index_.erase(it->key);
    return order_.erase(it);
  }

  Order order_;  // the most recently used first
  // The keys' entries, by the key each entry holds (a list's elements stay where they are).
  std::unordered_map<std::string_view, Order::iterator> index_;
  size_t capacity_ = LOG_BUDGET_KEYS;
  int64_t swept_s_ = -1;
};

BudgetTable accounts_budgets, addresses_budgets;

BudgetTable& table_of(const std::string& key) { return is_address(key) ? addresses_budgets : accounts_budgets; }

Budget& budget_of(const std::string& key) { return table_of(key).of(key); }

// The minute the line falls in, begun when none is open.
template <class M>
M& current(const std::string& key, M& m, void (*close)(const std::string&, M&)) {
  if (m.over()) close(key, m);
  if (!m.open()) m.start = curr_s;
  return m;
}

// The staff's lines (their commands, their checks) are the record of what they did.
bool is_staff(int id) {
  const Player& p = player_table[id];
  return p.dm || staff_lists.is_gm(id) || staff_lists.is_dm(id);
}

// Whether one more log line of the slot, of that many bytes, fits in its minute; counts it
// either way.
bool take_log_line(int id, size_t bytes) {
  if (!valid_slot(id) || is_staff(id)) return true;
  const std::string key = key_of(id);
  Minute& m = current(key, budget_of(key).log, close_log_minute);
  const int lines = is_address(key) ? ADDRESS_LOG_LINES_PER_MINUTE : PLAYER_LOG_LINES_PER_MINUTE;
  if (m.written < lines && m.bytes + bytes <= LOG_BYTES_PER_MINUTE) {
    ++m.written;
    m.bytes += bytes;
    return true;
  }
  ++m.left_out;
  return false;
}

// The log's gate: a line written for a peer counts against his budget. The summaries of
// the budgets themselves are written outside any peer's scope.
bool admits_line(size_t bytes) { return current_peer < 0 || take_log_line(current_peer, bytes); }

const bool gate_installed = (log_gate.admits = admits_line, true);

}  // namespace

PeerLogScope::PeerLogScope(int id) : outer_(current_peer) { current_peer = valid_slot(id) ? id : -1; }
PeerLogScope::~PeerLogScope() { current_peer = outer_; }

namespace {

// The line as the gate sees it for the slot (-1: the server's own).
void write_for(int id, const char* format, va_list args) {
  const PeerLogScope scope(id);
  const std::string text = vformat_bounded(LOG_TEXT_LIMIT, format, args);
  writelog("%s", text.c_str());
}

}  // namespace

void player_log(int id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_for(id, format, args);
  va_end(args);
}

void log_record(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_for(-1, format, args);
  va_end(args);
}

void player_log_text(int id, const std::string& text) {
  const PeerLogScope scope(id);
  writelog("%s", text.c_str());
}

namespace {

// Whether one more line of that many bytes fits in the minute's speech; counts it either way.
bool take_speech(Minute& m, size_t bytes) {
  if (m.written < PLAYER_CHAT_LINES_PER_MINUTE && m.bytes + bytes <= PLAYER_CHAT_BYTES_PER_MINUTE) {
    ++m.written;
    m.bytes += bytes;
    return true;
  }
  ++m.left_out;
  return false;
}

}  // namespace

bool take_chat_line(int id, size_t bytes) {
  if (!valid_slot(id)) return false;
  const std::string key = key_of(id);
  Minute& m = current(key, budget_of(key).chat, close_chat_minute);
  if (take_speech(m, bytes)) return true;
  if (m.left_out == 1) net.sckSend(id, "M %s", CHAT_DROPPED_NOTICE);
  return false;
}

bool take_emote_line(int id, size_t bytes) {
  if (!valid_slot(id)) return false;
  const std::string key = key_of(id);
  return take_speech(current(key, budget_of(key).emote, close_emote_minute), bytes);
}

bool take_record_line(int id, size_t bytes) {
  if (!valid_slot(id) || is_staff(id)) return true;
  const Player& p = player_table[id];
  const std::string key = key_of(id);
  RecordMinute& m = current(key, budget_of(key).records, close_record_minute);
  const std::string identity = p.ip + " " + p.hdd;
  const bool listed = std::find(m.identities.begin(), m.identities.end(), identity) != m.identities.end();
  const bool first = !listed && m.identities.size() < RECORD_IDENTITIES_PER_MINUTE;
  if (first) m.identities.push_back(identity);
  if (first || m.bytes + bytes <= RECORD_BYTES_PER_MINUTE) {
    ++m.written;
    m.bytes += bytes;
    return true;
  }
  ++m.left_out;
  if (!listed) ++m.further_identities;
  return false;
}

bool take_database_row(int id) {
  if (!valid_slot(id)) return false;
  const std::string key = key_of(id);
  Minute& m = current(key, budget_of(key).rows, close_rows_minute);
  if (m.written < DATABASE_ROWS_PER_MINUTE) {
    ++m.written;
    return true;
  }
  ++m.left_out;
  net.sckSend(id, "M %s", DATABASE_ROWS_SPENT_NOTICE);
  return false;
}

namespace {

// A minute of wrong tries of the dungeon masters' password, with its bound.
struct TriesMinute {
  Minute* minute;
  int most;
};

// The minutes of wrong tries the slot's player counts against: his account's (once known)
// and his address's, unless it is this computer's, which every player of a server on it
// has (his account's bound him all the same).
std::vector<TriesMinute> dm_tries_minutes(int id) {
  const Player& p = player_table[id];
  std::vector<TriesMinute> out;
  if (!p.account_name.empty()) {
    const std::string key = key_of(id);
    out.push_back({&current(key, budget_of(key).dm_tries, close_dm_tries_minute), DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE});
  }
  if (out.empty() || !is_loopback_address(p.ip)) {
    // The addresses' table is not the accounts': the account's minute stays where it is.
    const std::string key = address_key(p);
    out.push_back({&current(key, budget_of(key).dm_tries, close_dm_tries_minute), DM_PASSWORD_TRIES_PER_ADDRESS_MINUTE});
  }
  return out;
}

bool spent(const TriesMinute& t) { return t.minute->written >= t.most; }

}  // namespace

bool may_try_dm_password(int id) {
  if (!valid_slot(id)) return false;
  const std::vector<TriesMinute> minutes = dm_tries_minutes(id);
  if (std::none_of(minutes.begin(), minutes.end(), spent)) return true;
  for (const TriesMinute& t : minutes)
    if (spent(t)) ++t.minute->left_out;
  return false;
}

void count_wrong_dm_password(int id) {
  if (!valid_slot(id)) return;
  for (const TriesMinute& t : dm_tries_minutes(id)) ++t.minute->written;
  const Player& p = player_table[id];
  log_record("Wrong dungeon-master password from %s (account %s, address %s)", p.name.c_str(),
             p.account_name.c_str(), p.ip.c_str());
}

void close_player_log_minutes() {
  accounts_budgets.close_ended();
  addresses_budgets.close_ended();
}

void forget_log_budgets() {
  accounts_budgets.forget_all();
  addresses_budgets.forget_all();
}

size_t log_budget_count() { return accounts_budgets.size() + addresses_budgets.size(); }

void set_log_budget_keys(size_t keys) {
  accounts_budgets.set_capacity(keys);
  addresses_budgets.set_capacity(keys);
}
