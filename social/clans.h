#pragma once
// Clans: a short tag shown beside the members' names, a full name, a leader, officers and
// members. A clan lives only in memory until its third member joins; from then on it is
// kept in the clan list ("clans.txt" of the server's state folder) and a file of its own
// ("clans/<tag>.txt" of the working folder: the full name, then "rank:name" per member).
// The operations change the list and its files and report success (0, or false for
// set_member_rank) or failure; the clan commands tell the players.
#include <string>
#include <unordered_map>
#include <vector>

struct ClanMember {
  std::string name;  // a character name, compared exactly
  int rank = 0;
};

// Ranks: the leader, officers (who may invite, expel and set ranks like him), members who
// joined as fourth or later and members read from an old-style file
// (NOT_A_CLAN_MEMBER, services/clan_services.h, is the rank of someone outside the clan).
constexpr int CLAN_LEADER = 1;
constexpr int CLAN_OFFICER = 2;
constexpr int CLAN_OLD_MEMBER = 4;
constexpr int CLAN_MEMBER = 5;
// A clan is written and kept across restarts from this many members on.
constexpr int CLAN_RATIFIED_MEMBERS = 3;
constexpr std::size_t CLAN_TAG_MAX = 4;

class Clan {
 public:
  virtual ~Clan() = default;

  std::vector<ClanMember> members;
  std::string tag;
  std::string full_name;
  bool deleted = false;
  bool unratified = false;

  // Reads "clans/<tag>.txt": 0, 1 when there is no such file, 2 when it names fewer than
  // three members (or nothing but the full name).
  int load(const std::string& clan_tag);
  // Reads the clan file's text (the reader of load).
  int read(const std::string& text);
  // Rewrites the clan file (atomically): 0, or 1 when it cannot be written. An unratified
  // clan writes nothing.
  int save() const;
  void create(const std::string& founder, const std::string& clan_tag, const std::string& name);
  int add_member(const std::string& name);
  int remove_member(const std::string& name);
  bool has_member(const std::string& name) const;
  std::string get_leader() const;
  bool is_leader(const std::string& name) const { return !name.empty() && get_leader() == name; }
  int get_rank(const std::string& name) const;
  bool set_leader(const std::string& name);
  void set_tag(const std::string& clan_tag) { tag = clan_tag; }
  void delete_file() const;
  std::string file_path() const { return file_path_of(tag); }

  static std::string file_path_of(const std::string& clan_tag);
  // 1 to 4 letters and digits: the tag names the clan's file.
  static bool valid_tag(const std::string& clan_tag);
};

class Clans {
 public:
  Clans() = default;
  virtual ~Clans() = default;

  int load();
  int save();
  int create_clan(const std::string& founder, const std::string& tag, const std::string& full_name);
  int invite_member(const std::string& inviter, const std::string& name);
  int leave(const std::string& name);
  int expel_member(const std::string& actor, const std::string& name);
  int change_leader(const std::string& tag, const std::string& leader, const std::string& new_leader);
  int set_full_name(const std::string& tag, const std::string& leader, const std::string& name);
  int rename_tag(const std::string& leader, const std::string& new_tag);
  bool set_member_rank(const std::string& actor, const std::string& member, int rank);
  int dissolve(const std::string& leader);

  std::string get_clan_name(const std::string& name) const;
  std::string get_full_clan_name(const std::string& name) const;
  bool same_clan(const std::string& a, const std::string& b) const;
  bool is_clan_leader(const std::string& name) const;
  bool is_leader_of(const std::string& name, const std::string& tag) const;
  bool is_unratified(const std::string& tag) const;
  int get_member_rank(const std::string& name, const std::string& tag) const;
  int find_clan_of(const std::string& name) const;
  // The member list to the player of the slot; the clan's other online members announced
  // to the others again.
  void list_members(int slot) const;
  void refresh_members(int slot) const;

  const std::vector<Clan>& list() const { return clans_; }
  // Appends a clan as loading does.
  void add(Clan clan);
  void clear();
  // "clans.txt" of the server's state folder.
  static std::string list_path();

 private:
  Clan* led_by(const std::string& leader, const std::string& tag = "");
  Clan* with_tag(const std::string& tag);

  std::vector<Clan> clans_;
  // Each member's clan (the first in list order that has him): login, the view lines and
  // chat ask for it often. Rebuilt on the first question after any change.
  mutable std::unordered_map<std::string, int> clan_of_;
  mutable bool clan_of_stale_ = true;
  // Marks the index stale when a changing operation returns, whatever it asked meanwhile.
  struct MarkStale {
    const Clans& clans;
    ~MarkStale() { clans.clan_of_stale_ = true; }
  };
};

extern Clans clans;

// Puts the clan questions in their seam (services/clan_services.h).
void install_clans();
