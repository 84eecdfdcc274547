#pragma once
// The MariaDB the server runs for its run folder when its settings name no other database
// (private_database=1 and no db_password): its files in the folder database/ (the data in
// database/data, the socket database/mariadb.sock, its log database/mariadbd.err), kept
// from one run to the next. The server makes the folder at its first start, starts the
// database (or takes over the one a killed server left running), loads the tables of
// db/schema.sql at every start (what a newer schema adds is added, nothing is dropped),
// keeps its login drel with the password of private_database_password (made at the first
// start and stored in server.cfg, readable by its owner only), starts it again should it
// end while the game runs, and stops it when the server stops. One that cannot be made or
// started (a full disk) is tried again at the connection's pauses for as long as the
// server runs; the cause is logged once. What a killed server left of the set-up is ended
// by the next start; a database it left running is taken over, and only that one: ended
// and started anew within seconds when it cannot be reached (its socket file removed, or
// no answer), and stopped with the server like one it started.
//
// Everything but the settings runs on the database's thread (query_thread.h): a start
// that takes seconds holds up nothing but the database's features.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

struct st_mysql;

// Whether the settings ask for the private database.
bool private_database_wanted();
// On the loop, before the database's thread starts: the login's password, made and stored
// in server.cfg when there is none yet, and the file made its owner's only. False with
// the reason when no password could be made or kept.
bool prepare_private_database_settings(std::string& reason);

class PrivateDatabase {
 public:
  // The folder (an absolute path) and the login's password, read from the settings on
  // the loop: the database's thread does not read the settings.
  PrivateDatabase(std::string folder, std::string password);
  ~PrivateDatabase();
  PrivateDatabase(const PrivateDatabase&) = delete;
  PrivateDatabase& operator=(const PrivateDatabase&) = delete;

  // A connection of the game's login: the database made ready first (made, started or
  // started again when it has ended, its login and tables in place). Null with the reason
  // in `error`; the caller tries again later.
  st_mysql* open(std::string& error, const std::function<bool()>& stopping);
  // Stops the database this server started or took over: asked to stop in order (a
  // frozen one woken to hear it), ended after STOP_LIMIT_MS.
  void stop();

  static constexpr int64_t STOP_LIMIT_MS = 20000;

 private:
  bool make_ready(std::string& error, const std::function<bool()>& stopping);
  bool start_and_set_up(std::string& error, const std::function<bool()>& stopping);
  void end_failed_start();
  // Ends the database taken over that nobody can reach, said with the reason.
  void end_unreachable(const std::string& why);
  bool install(std::string& error, const std::function<bool()>& stopping);
  void end_leftover_set_up(const std::string& fresh);
  bool start_or_take_over(std::string& error, const std::function<bool()>& stopping);
  bool adopt_running();
  bool launch(std::string& error, const std::function<bool()>& stopping);
  bool wait_until_answering(std::string& error, const std::function<bool()>& stopping, int64_t timeout_ms);
  bool alive();
  bool set_up_login_and_tables(std::string& error);
  st_mysql* connect_as_admin(std::string& error, unsigned int* code = nullptr) const;
  // Why the start failed, from what the database wrote since `log_offset` and the room on
  // its disk.
  std::string start_failure(const std::string& log, uintmax_t log_offset) const;
  // A progress line, said while no failure is: a start tried again and again says it once.
  void note(const std::string& line) const;

  std::string folder_;  // absolute
  std::string password_;
  std::string data_, socket_, pid_file_, error_log_;
  pid_t pid_ = -1;
  bool own_child_ = false;   // started by this server (else taken over)
  bool answering_ = false;   // the process answers (whether or not it lets the set-up in)
  bool set_up_ = false;      // its login and tables are in place
  bool ran_before_ = false;  // has been ready once in this run
  bool failing_ = false;     // the last try failed (and that was logged once)
  uintmax_t log_offset_ = 0; // the size of its log when it was last started
  int unreachable_tries_ = 0; // game logins in a row that found no socket
};
