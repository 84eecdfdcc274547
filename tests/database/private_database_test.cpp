// The database of the run command: drelsv started on a copy of the run folder as
// `bash tools/play.sh server` starts it (the bundled private_database=1, no other
// database named) makes, starts and stops a MariaDB of its own in the folder's database/,
// and players over the wire use what it keeps: an ignore, a mail with an item for an
// absent player, an outside purchase from a player's merchant, all still there after the
// server and its database have stopped and started again, and tables an earlier schema
// made brought up to the current one. Then the faults: the database
// frozen while five players walk (the loop's passes do not wait for it), then killed (the
// server starts it again and reconnects, and a mail written before the kill arrives), and
// frozen at the stop (which it holds no longer than its limit); a full disk at the start
// and at a restart, and a refused administrator login, tried until the cause is gone; and
// what a killed server left (its set-up, a pid file naming another program by now).
#include <gtest/gtest.h>
#include <mysql.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process_list.h"
#include "platform/process_spawn.h"
#include "tests/common/temp_dir.h"
#include "tests/database/database_fixture.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace {

using talk::Lines;

// Making the database the first time takes seconds, many more on a machine busy with the
// other tests; a deadline only for a server that never gets there.
constexpr int DATABASE_READY_MS = 240000;
constexpr int REPLY_MS = 30000;
constexpr const char* SERVER_ID = "reg";  // the bundled server.cfg's
// A stop whose database answers nothing: the jobs' limit (10 s), the saves and an orderly
// stop of the database, on a busy machine, well within; a minute's wait for a frozen
// database to stop, not.
constexpr int STOP_WITHIN_MS = 40000;

// A player's merchant in Riverford selling bandages (177) at 5 gold each.
constexpr const char* MERCHANTS = "PMERCH 21d 30 25 1 Keeper name=Keeper's_gear inv=177x3@5:\n";

class PrivateDatabaseRun : public ::testing::Test {
 protected:
  void SetUp() override {
    server.set_setting("private_database", "1");
    server.remove_spawners();
    spit(server.path("etc/plyrmerchs.txt"), MERCHANTS);
  }

  // Starts the server and waits for its database; the log line of the connection is the
  // `times`-th of its kind (the log is kept across starts).
  bool start_with_database(int times = 1) {
    if (!server.start_listening()) return false;
    return server.wait_for_log_count("Connected to the database.", times, DATABASE_READY_MS);
  }

  std::string setting(const std::string& key) const {
    std::smatch m;
    const std::string text = slurp(server.path("server.cfg"));
    return std::regex_search(text, m, std::regex("(^|\n)" + key + "=([^\n]*)")) ? m[2].str() : "";
  }

  // A statement on the private database with the game's own login, as an outside service
  // sharing the database would run it; the first column of the first row ("" for none).
  std::string sql(const std::string& statement) {
    MYSQL* handle = mysql_init(nullptr);
    std::string value;
    if (mysql_real_connect(handle, "localhost", "drel", setting("private_database_password").c_str(), "drel", 0,
                           server.path("database/mariadb.sock").c_str(), 0) &&
        mysql_real_query(handle, statement.data(), statement.size()) == 0) {
      if (MYSQL_RES* result = mysql_store_result(handle)) {
        MYSQL_ROW row = mysql_fetch_row(result);
        if (row && row[0]) value = row[0];
        mysql_free_result(result);
      }
    } else {
      ADD_FAILURE() << statement << ": " << mysql_error(handle);
    }
    mysql_close(handle);
    return value;
  }

  // A priority mail from Anna with one bandage, for a character of this server.
  void mail_a_bandage_to(const std::string& name) {
    sql("insert into mail (mailTo, mailFrom, mailServer, mailPriority) values ('" + name + "', 'Anna', '" +
        SERVER_ID + "', 1)");
    sql("insert into attachment (attMailNr, attItem, attQty) select max(mailNr), '177', '1' from mail");
  }

  pid_t database_pid() const {
    return static_cast<pid_t>(std::atoi(slurp(server.path("database/mariadbd.pid")).c_str()));
  }

  bool enter(TestClient& client, const LoginWords& words) {
    if (client.log_in(server.port(), words) != "C0") return false;
    StartOfGame start;
    if (!client.read_start_of_game(start)) return false;
    client.send("+");
    return true;
  }
  static LoginWords new_warrior(const std::string& account, const std::string& name) {
    return LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M');
  }
  static Lines type(TestClient& client, const std::string& name, const std::string& text) {
    return talk::replies(talk::say(client, name, "T " + text));
  }
  // Reads lines until one holds the text; false at the deadline.
  static bool wait_for_line(TestClient& client, const std::string& text, int timeout_ms = REPLY_MS) {
    const int64_t deadline = platform::now_ms() + timeout_ms;
    std::string line;
    for (int64_t left = timeout_ms; left > 0; left = deadline - platform::now_ms()) {
      if (!client.receive(line, static_cast<int>(left))) return false;
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Waits until the log holds either text; the one it holds, "" at the deadline.
  std::string first_of(const std::string& one, const std::string& other) {
    const int64_t deadline = platform::now_ms() + DATABASE_READY_MS;
    while (platform::now_ms() < deadline) {
      if (server.count_in_log(one) > 0) return one;
      if (server.count_in_log(other) > 0) return other;
      platform::sleep_ms(20);
    }
    return "";
  }
  void quit(TestClient& client, const std::string& account) {
    client.send("q");
    EXPECT_TRUE(server.wait_for_log("ac=" + account + ", lvl=1) quit/removed.")) << server.log();
  }

  ServerHarness server;
};

TEST_F(PrivateDatabaseRun, KeepsIgnoresMailAndPurchasesAcrossARestart) {
  ASSERT_TRUE(start_with_database()) << server.log();
  EXPECT_EQ(1, server.count_in_log("Making the private database"));
  // The login's password: made, kept in a settings file of the owner's only, never logged.
  const std::string password = setting("private_database_password");
  EXPECT_EQ(32u, password.size());
  struct stat st;
  ASSERT_EQ(0, stat(server.path("server.cfg").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  EXPECT_EQ(std::string::npos, server.log().find(password));
  EXPECT_EQ(std::string::npos, slurp(server.path("console.txt")).find(password));

  TestClient anna, bert;
  ASSERT_TRUE(enter(anna, new_warrior("tester1", "Anna"))) << server.log();
  ASSERT_TRUE(enter(bert, new_warrior("tester2", "Bert"))) << server.log();
  talk::heard(anna, "Anna");
  talk::heard(bert, "Bert");
  EXPECT_EQ((Lines{"M /ignore Bert", "M Done: Bert (and all their alts) added to your ignore list."}),
            type(anna, "Anna", "/ignore Bert"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type(bert, "Bert", "/msg Anna hi"));

  // The outside shop's purchase for Anna's account: carried out within ten seconds.
  sql("insert into pmerchbuyreq (name, owner, item, qty, buyer_account, server) values ('Keeper''s gear', "
      "'Keeper', '177', '2', 'tester1', '" + std::string(SERVER_ID) + "')");
  EXPECT_TRUE(wait_for_line(anna, " x 2 @ 5gp.")) << server.log();
  // The request goes once the sale is saved.
  for (int i = 0; i < 500 && sql("select count(*) from pmerchbuyreq") != "0"; ++i) platform::sleep_ms(20);
  EXPECT_EQ("0", sql("select count(*) from pmerchbuyreq"));

  // Bert leaves; a mail with an item is written for him while he is away.
  quit(bert, "tester2");
  mail_a_bandage_to("Bert");

  // The tables as an earlier schema made them: a column and a table fewer, a row kept.
  quit(anna, "tester1");
  sql("alter table delivery drop column delServer");
  sql("drop table moveReceipt");
  sql("insert into delivery (delTo, delItem, delQty) values ('tester3', '177', 4)");

  // Stopped as Ctrl-C stops it: the database with it.
  const pid_t first_database = database_pid();
  ASSERT_GT(first_database, 0);
  EXPECT_EQ(0, server.stop(SIGINT));
  EXPECT_EQ(1, server.count_in_log("The private database has stopped.")) << server.log();
  EXPECT_NE(0, kill(first_database, 0)) << "the database outlived the server";

  ASSERT_TRUE(start_with_database(2)) << server.log();
  EXPECT_EQ(1, server.count_in_log("Making the private database")) << "the folder is reused";
  EXPECT_EQ("1", sql("select count(*) from information_schema.columns where table_schema='drel' and "
                     "table_name='delivery' and column_name='delServer'"));
  EXPECT_EQ("0", sql("select count(*) from moveReceipt"));
  EXPECT_EQ("tester3 177 4", sql("select concat(delTo, ' ', delItem, ' ', delQty) from delivery"));
  TestClient anna_again, bert_again;
  ASSERT_TRUE(enter(anna_again, LoginWords::existing("tester1", "tester1-pw", "Anna"))) << server.log();
  ASSERT_TRUE(enter(bert_again, LoginWords::existing("tester2", "tester2-pw", "Bert"))) << server.log();
  talk::heard(anna_again, "Anna");
  talk::heard(bert_again, "Bert");
  EXPECT_EQ((Lines{"M /ignore ", "M Currently ignoring:", "M Bert"}), type(anna_again, "Anna", "/ignore"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Anna has you on ignore!"}), type(bert_again, "Bert", "/msg Anna hi"));
  // The mail's item is handed to Bert in his first minute.
  EXPECT_TRUE(wait_for_line(bert_again, "You have received a priority item from Anna:", 70000)) << server.log();
  EXPECT_EQ("1", sql("select attReceived from attachment"));
  EXPECT_EQ(0, server.count_in_log("Database error")) << server.log();
}

// A data folder the database cannot start from: said in one line, and the game runs on
// without a database, as a server without one does.
TEST_F(PrivateDatabaseRun, ADamagedDataFolderIsSaidOnceAndTheGameRunsWithoutIt) {
  std::filesystem::create_directories(server.path("database/data"));
  spit(server.path("database/data/ibdata1"), "not a tablespace");
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Failed to connect to database: Error: the private database did not start: ",
                                  DATABASE_READY_MS))
      << server.log();
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior("tester1", "Anna"))) << server.log();
  talk::heard(anna, "Anna");
  EXPECT_EQ((Lines{"M /ignore ", "M Not available on this server."}), type(anna, "Anna", "/ignore"));
  EXPECT_EQ(1, server.count_in_log("the private database did not start")) << server.log();
  EXPECT_EQ(0, server.count_in_log("Connected to the database")) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM));
}

// Settings that name another database (its password): that one is used, and none of the
// server's own is made or started.
TEST_F(PrivateDatabaseRun, ADatabaseTheSettingsNameIsUsedInstead) {
  ASSERT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
  for (const auto& [key, value] : test_mariadb().settings()) server.set_setting(key, value);
  ASSERT_TRUE(start_with_database()) << server.log();
  EXPECT_EQ(0, server.count_in_log("private database")) << server.log();
  EXPECT_FALSE(std::filesystem::exists(server.path("database")));
  EXPECT_EQ("", setting("private_database_password"));
  EXPECT_EQ(0, server.stop(SIGTERM));
}

// A walker of the fault test: stepping east and back along his row.
struct Walker {
  TestClient client;
  int x = 0, y = 0, level = 0, step = 0;
  std::vector<std::string> seen;
};

bool read_position(Walker& w) {
  w.client.send("^ i");
  std::string line;
  while (w.client.receive(line, REPLY_MS)) {
    w.seen.push_back(line);
    if (std::sscanf(line.c_str(), "L %d %d %d", &w.level, &w.x, &w.y) == 3) return true;
  }
  return false;
}

void step(Walker& w) {
  const int to_x = w.step % 2 == 0 ? w.x + 1 : w.x - 1;
  w.client.send("m " + std::to_string(to_x) + " " + std::to_string(w.y) + " " + std::to_string(w.level) + " " +
                std::to_string(w.x) + " " + std::to_string(w.y) + " " + std::to_string(++w.step));
  w.x = to_x;
  std::string line;
  while (w.client.receive(line, 0)) w.seen.push_back(line);
}

bool any_holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Whether every thread of the process has stopped: until then a frozen database may still
// answer a statement or two.
bool all_threads_stopped(pid_t pid) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string stat = slurp(task.path().string() + "/stat");
    const size_t bracket = stat.rfind(')');
    if (bracket == std::string::npos || bracket + 2 >= stat.size()) return false;
    if (stat[bracket + 2] != 'T' && stat[bracket + 2] != 't') return false;
  }
  return !ec;
}

// The passes logged among the lines that waited in the system rather than working or
// being put aside: a statement answered inside the loop shows as such a pass (seconds
// long, a wait, no preemption), however busy the machine is.
std::vector<std::string> waiting_passes(const std::vector<std::string>& lines) {
  const std::regex pass(R"(pass \d+ took [\d.]+ ms, ([\d.]+) ms of it on the processor; (\d+) waits, (\d+) preemptions)");
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_search(line, m, pass) && std::stoll(m[2]) > 0 && std::stoll(m[3]) == 0) found.push_back(line);
  }
  return found;
}

TEST_F(PrivateDatabaseRun, AFrozenDatabaseHoldsNoPassAndAKilledOneIsStartedAgain) {
  server.set_environment("DREL_PASS_TIMES", "1");
  ASSERT_TRUE(start_with_database()) << server.log();
  std::vector<std::unique_ptr<Walker>> walkers;
  for (int i = 1; i <= 5; ++i) {
    auto w = std::make_unique<Walker>();
    const std::string account = "tester" + std::to_string(i);
    ASSERT_TRUE(enter(w->client, new_warrior(account, std::string("Walker") + static_cast<char>('a' + i - 1))))
        << server.log();
    ASSERT_TRUE(read_position(*w)) << server.log();
    walkers.push_back(std::move(w));
  }
  // The fifth walker leaves; his mail is written before the database is killed.
  quit(walkers.back()->client, "tester5");
  walkers.pop_back();
  mail_a_bandage_to("Walkere");

  const pid_t database = database_pid();
  ASSERT_GT(database, 0);
  ASSERT_EQ(0, kill(database, SIGSTOP));
  for (int i = 0; i < 1000 && !all_threads_stopped(database); ++i) platform::sleep_ms(1);
  ASSERT_TRUE(all_threads_stopped(database));
  const size_t before = server.log_lines().size();
  // Ten seconds of walking, a step of each walker every 100 ms; one of them asks for his
  // ignore list meanwhile (it waits for the database, he does not).
  walkers[0]->client.send("T /ignore");
  const int64_t end = platform::now_ms() + 10000;
  for (int round = 0; round < 200 && platform::now_ms() < end; ++round) {
    for (auto& w : walkers) step(*w);
    platform::sleep_ms(100);
  }
  std::vector<std::string> frozen = server.log_lines();
  frozen.erase(frozen.begin(), frozen.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(std::vector<std::string>{}, waiting_passes(frozen));

  // Killed while frozen: the server says so once, keeps its players, starts the database
  // again and connects to it.
  ASSERT_EQ(0, kill(database, SIGKILL));
  EXPECT_TRUE(server.wait_for_log("Connected to the database again.", DATABASE_READY_MS)) << server.log();
  EXPECT_EQ(1, server.count_in_log("Lost the connection to the database")) << server.log();
  EXPECT_EQ(1, server.count_in_log("The private database has ended")) << server.log();
  EXPECT_TRUE(server.running());
  TestClient post;
  ASSERT_TRUE(enter(post, LoginWords::existing("tester5", "tester5-pw", "Walkere"))) << server.log();
  EXPECT_TRUE(wait_for_line(post, "You have received a priority item from Anna:", 70000)) << server.log();
  // Every walker is still in the game, and the one who asked was told the database was
  // away rather than missing.
  for (auto& w : walkers) EXPECT_TRUE(read_position(*w)) << server.log();
  std::string seen;
  for (const std::string& l : walkers[0]->seen)
    if (l.rfind("M ", 0) == 0) seen += l + "\n";
  EXPECT_TRUE(any_holds(walkers[0]->seen, "The database is away for now; try again later.")) << seen << server.log();

  // A server killed outright: the next start takes over the database it left running (or,
  // when that is on its way out, starts it again on the same folder), and stops it with
  // itself.
  const pid_t first_database = database_pid();
  server.stop(SIGKILL);
  ASSERT_TRUE(start_with_database(2)) << server.log();
  EXPECT_EQ(1, server.count_in_log("Making the private database")) << server.log();
  const pid_t second_database = database_pid();

  // Frozen at the stop with a statement under way: the stop waits for the database's jobs
  // no longer than its limit, and the database, woken, stops in order.
  TestClient asker;
  ASSERT_TRUE(enter(asker, LoginWords::existing("tester1", "tester1-pw", "Walkera"))) << server.log();
  ASSERT_EQ(0, kill(second_database, SIGSTOP));
  for (int i = 0; i < 1000 && !all_threads_stopped(second_database); ++i) platform::sleep_ms(1);
  ASSERT_TRUE(all_threads_stopped(second_database));
  asker.send("T /ignore");
  ASSERT_TRUE(wait_for_line(asker, "M /ignore")) << "handed in";
  EXPECT_EQ(0, server.stop(SIGTERM, STOP_WITHIN_MS)) << server.log();
  EXPECT_EQ(1, server.count_in_log("The private database has stopped.")) << server.log();
  EXPECT_EQ(0, server.count_in_log("The private database did not stop within")) << server.log();
  EXPECT_FALSE(platform::process_running(first_database)) << "a database outlived the server";
  EXPECT_FALSE(platform::process_running(second_database)) << "a database outlived the server";
}

// A small disk of its own for the database's folder, removed with the test.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

  // Fills what room is left with one file; removed by empty().
  void fill() {
    FILE* f = std::fopen(filler().c_str(), "ab");
    if (!f) return;
    const std::string block(1 << 16, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  void empty() { std::filesystem::remove(filler()); }

 private:
  std::string filler() const { return folder_ + "/filler"; }
  std::string folder_;
  bool mounted_ = false;
};

// The lines of the database's log that hold `part`, counted by their second.
std::map<std::string, int> lines_per_second(const std::string& log, const std::string& part) {
  std::map<std::string, int> seconds;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) ++seconds[line.substr(0, 19)];
  return seconds;
}

// A root login to the database's socket that asks for a password ('x'), or back to the
// socket's owner: the server's administrator login refused, and let in again.
bool set_root_login(const std::string& socket, bool by_password) {
  MYSQL* handle = mysql_init(nullptr);
  const bool connected = mysql_real_connect(handle, "localhost", "root", by_password ? nullptr : "x", nullptr, 0,
                                            socket.c_str(), 0) != nullptr;
  const std::string statement = by_password
                                    ? "alter user root@localhost identified via mysql_native_password using password('x')"
                                    : "alter user root@localhost identified via unix_socket";
  const bool done = connected && mysql_real_query(handle, statement.data(), statement.size()) == 0;
  if (!done) ADD_FAILURE() << statement << ": " << mysql_error(handle);
  mysql_close(handle);
  return done;
}

// Removes the database's socket file, then ends the game's connections from a session
// opened before: the game has to connect again and finds no socket.
bool cut_off_the_game(const std::string& socket) {
  MYSQL* handle = mysql_init(nullptr);
  bool done = mysql_real_connect(handle, "localhost", "root", nullptr, nullptr, 0, socket.c_str(), 0) != nullptr &&
              std::filesystem::remove(socket);
  const std::string ids = "select id from information_schema.processlist where user = 'drel'";
  std::vector<std::string> game;
  if (done && mysql_real_query(handle, ids.data(), ids.size()) == 0) {
    if (MYSQL_RES* result = mysql_store_result(handle)) {
      while (MYSQL_ROW row = mysql_fetch_row(result)) game.push_back(row[0]);
      mysql_free_result(result);
    }
  }
  for (const std::string& id : game) {
    const std::string kill_connection = "kill connection " + id;
    done = done && mysql_real_query(handle, kill_connection.data(), kill_connection.size()) == 0;
  }
  if (!done || game.empty()) ADD_FAILURE() << "the game's connection was not cut: " << mysql_error(handle);
  mysql_close(handle);
  return done && !game.empty();
}

// The database cannot be made (the server starts on a full disk), then cannot be started
// again (killed while the disk is full), then refuses the server's administrator, then
// runs without its socket: each time the cause is logged once, the server keeps trying at
// the connection's pauses (the refused login at most a few times a second, not every
// 50 ms), and the database's features come back once the cause is gone.
TEST_F(PrivateDatabaseRun, EachFailureIsLoggedOnceAndTriedUntilItsCauseIsGone) {
  if (geteuid() != 0) GTEST_SKIP() << "a disk of its own needs root";
  SmallDisk disk(server.path("database"), "160m");
  ASSERT_TRUE(disk.mounted());
  disk.fill();
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Failed to connect to database: Error: the private database did not start: ",
                                  DATABASE_READY_MS))
      << server.log();
  EXPECT_EQ(1, server.count_in_log("did not start: mariadb-install-db failed: no space left on its disk")) << server.log();
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior("tester1", "Anna"))) << server.log();
  talk::heard(anna, "Anna");
  EXPECT_EQ((Lines{"M /ignore ", "M Not available on this server."}), type(anna, "Anna", "/ignore"));
  disk.empty();
  ASSERT_TRUE(server.wait_for_log("Connected to the database again.", DATABASE_READY_MS)) << server.log();
  EXPECT_EQ((Lines{"M /ignore ", "M There is no one on your ignore list."}), type(anna, "Anna", "/ignore"));

  disk.fill();
  ASSERT_EQ(0, kill(database_pid(), SIGKILL));
  ASSERT_TRUE(server.wait_for_log("The private database could not be started again: ", DATABASE_READY_MS))
      << server.log();
  // It ends at start or waits for room, depending on what it writes first.
  EXPECT_EQ(1, server.count_in_log("could not be started again: mariadbd"));
  EXPECT_EQ(2, server.count_in_log("no space left on its disk")) << server.log();
  EXPECT_EQ((Lines{"M /ignore ", "M The database is away for now; try again later."}), type(anna, "Anna", "/ignore"));
  disk.empty();
  ASSERT_TRUE(server.wait_for_log_count("Connected to the database again.", 2, DATABASE_READY_MS)) << server.log();
  EXPECT_EQ((Lines{"M /ignore ", "M There is no one on your ignore list."}), type(anna, "Anna", "/ignore"));

  const std::string socket = server.path("database/mariadb.sock");
  ASSERT_TRUE(set_root_login(socket, true));
  ASSERT_EQ(0, kill(database_pid(), SIGKILL));
  const std::string denied = "Access denied for user 'root'@'localhost'";
  const int64_t deadline = platform::now_ms() + DATABASE_READY_MS;
  while (count_lines_holding(slurp(server.path("database/mariadbd.err")), denied) < 4 && platform::now_ms() < deadline)
    platform::sleep_ms(20);
  const std::map<std::string, int> refusals = lines_per_second(slurp(server.path("database/mariadbd.err")), denied);
  int busiest = 0;
  for (const auto& [second, count] : refusals) busiest = std::max(busiest, count);
  EXPECT_GE(refusals.size(), 2u) << "the refusals came in one second";
  EXPECT_LE(busiest, 3) << "refused logins in one second of the database's log";
  EXPECT_EQ(1, server.count_in_log("could not be started again: its administrator login failed: " + denied))
      << server.log();
  ASSERT_TRUE(set_root_login(socket, false));
  ASSERT_TRUE(server.wait_for_log_count("Connected to the database again.", 3, DATABASE_READY_MS)) << server.log();
  EXPECT_EQ(2, server.count_in_log("The private database could not be started again: ")) << server.log();

  // Its socket file removed, then the game's connection cut: the database runs but nobody
  // reaches it, and it is started anew.
  ASSERT_TRUE(cut_off_the_game(socket));
  ASSERT_TRUE(server.wait_for_log_count("Connected to the database again.", 4, DATABASE_READY_MS)) << server.log();
  EXPECT_EQ(1, server.count_in_log("The private database runs but cannot be reached")) << server.log();
  EXPECT_EQ((Lines{"M /ignore ", "M There is no one on your ignore list."}), type(anna, "Anna", "/ignore"));
  EXPECT_EQ(1, server.count_in_log("Failed to connect to database")) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM));
}

// A server killed while it makes the data folder leaves the set-up running: the next
// start ends it before making the folder anew. A pid file that names another live program
// by now (the number was given again) is not taken over, and that program is left alone,
// at the start and at the stop. A database left running whose socket file is gone is
// ended and started anew.
TEST_F(PrivateDatabaseRun, WhatAKilledServerLeftIsEndedOrTakenOverAndNothingElse) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Making the private database", DATABASE_READY_MS)) << server.log();
  const std::string set_up_folder = "--datadir=" + server.path("database/data.new");
  std::vector<pid_t> set_up;
  const int64_t deadline = platform::now_ms() + DATABASE_READY_MS;
  while (platform::now_ms() < deadline) {
    set_up = platform::processes_with_argument(set_up_folder);
    const bool bootstrapping = std::any_of(set_up.begin(), set_up.end(),
                                           [](pid_t pid) { return platform::process_has_argument(pid, "--bootstrap"); });
    if (bootstrapping) break;
    platform::sleep_ms(5);
  }
  ASSERT_FALSE(set_up.empty()) << server.log();
  // Held where it is once its server is gone, so that it cannot finish by itself (held
  // before, it would be woken and hung up on as its server dies); whatever happens, ended
  // with the test.
  const pid_t group = getpgid(set_up.front());
  ASSERT_GT(group, 1);
  struct EndGroup {
    pid_t group;
    ~EndGroup() { kill(-group, SIGKILL); }
  } end_group{group};
  server.stop(SIGKILL);
  ASSERT_EQ(0, kill(-group, SIGSTOP));
  for (const pid_t pid : set_up) ASSERT_TRUE(platform::process_running(pid)) << "the set-up ended first";

  const pid_t other = platform::spawn_detached("/bin/sleep", {"600"});
  ASSERT_GT(other, 0);
  struct EndOther {
    pid_t pid;
    ~EndOther() {
      kill(pid, SIGKILL);
      platform::reap_child(pid, true);
    }
  } end_other{other};
  spit(server.path("database/mariadbd.pid"), std::to_string(other) + "\n");

  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ("Starting the private database", first_of("Starting the private database", "Taking over")) << server.log();
  ASSERT_TRUE(server.wait_for_log("Connected to the database.", DATABASE_READY_MS)) << server.log();
  EXPECT_EQ(1, server.count_in_log("Ending the set-up of the private database a killed server left running"))
      << server.log();
  for (const pid_t pid : set_up) EXPECT_FALSE(platform::process_running(pid)) << pid << " was left running";
  EXPECT_EQ(0, server.count_in_log("Taking over")) << server.log();

  // Killed again, its database left running, and the database's socket file removed:
  // nobody can reach that database, so the next start ends it and starts one anew on the
  // folder, and the stop leaves nothing of the server's running.
  const pid_t left = database_pid();
  server.stop(SIGKILL);
  ASSERT_TRUE(platform::process_running(left)) << "the database ended with its server";
  ASSERT_TRUE(std::filesystem::remove(server.path("database/mariadb.sock")));
  ASSERT_TRUE(start_with_database(2)) << server.log();
  EXPECT_EQ(1, server.count_in_log("cannot be reached (its socket file is gone): it is ended and started anew"))
      << server.log();
  EXPECT_FALSE(platform::process_running(left)) << "the database nobody could reach still runs";
  EXPECT_EQ(0, server.stop(SIGTERM));
  EXPECT_TRUE(platform::process_running(other)) << "another program was ended";
  EXPECT_EQ(std::vector<pid_t>{}, platform::processes_with_argument("--datadir=" + server.path("database/data")))
      << "a database of the server outlived it";
}

}  // namespace
