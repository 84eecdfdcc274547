#pragma once
// The MariaDB the server runs for its run folder when its settings name no other database
// (private_database=1 and no db_password): its files in the folder database/ (the data in
// database/data, the socket database/mariadb.sock, its log database/mariadbd.err), kept
// from one run to the next. The server makes the folder at its first start, starts the
// database (or takes over the one a killed server left running), loads the tables of
// db/schema.sql at every start (what a newer schema adds is added, nothing is dropped),
// keeps its login drel with the password of private_database_password (made at the first
// start and stored in server.cfg, readable by its owner only), starts it again should it
// end while the game runs, and stops it when the server stops.
//
// Everything but the settings runs on the database's thread (query_thread.h): a start
// that takes seconds holds up nothing but the database's features.
#include <sys/types.h>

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
  // in `error`; a database that cannot be started is not tried again in this run.
  st_mysql* open(std::string& error, const std::function<bool()>& stopping);
  // Stops the database this server started or took over.
  void stop();

 private:
  bool make_ready(std::string& error, const std::function<bool()>& stopping);
  bool install(std::string& error, const std::function<bool()>& stopping);
  bool start_or_take_over(std::string& error, const std::function<bool()>& stopping);
  bool adopt_running();
  bool launch(std::string& error, const std::function<bool()>& stopping);
  bool wait_until_answering(std::string& error, const std::function<bool()>& stopping);
  bool alive();
  bool set_up_login_and_tables(std::string& error);
  st_mysql* connect_as_admin(std::string& error) const;

  std::string folder_;  // absolute
  std::string password_;
  std::string data_, socket_, pid_file_, error_log_;
  pid_t pid_ = -1;
  bool own_child_ = false;  // started by this server (else taken over)
  bool failed_ = false;     // could not be started: not tried again
  bool ran_before_ = false; // has answered once in this run
  std::string failure_;
};
