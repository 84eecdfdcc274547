/*
 * Holds the clans in one vector, changes them on request and keeps their files in step. A Clan
 * reads and writes its own file; Clans finds the clan concerned, checks the actor's rank, and
 * rewrites the clan list when a tag is added, renamed or removed. Questions by member name go
 * through find_clan_of, whose index holds positions in the vector. An operation that may change
 * members or positions therefore declares a MarkStale, so that the index is rebuilt at the next
 * question.
 */
#include "social/clans.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/saved_text.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"
#include "services/clan_services.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

Clans clans;

namespace {

constexpr const char* CLAN_FOLDER = "clans";

// The text with ':' in it splits into exactly two parts.
bool split_pair(const std::string& text, std::string& first, std::string& second) {
  const std::size_t colon = text.find(':');
  // On refusal neither output is touched, so read can still take the whole line as an old-style
  // name.
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return false;
  first = text.substr(0, colon);
  second = text.substr(colon + 1);
  return true;
}

// The rank an old-style member line has by its place among the file's non-empty lines.
int old_style_rank(int position) {
  // Position 1 is the full name, so 2 is the first member, 3 to 5 are officers and 6 onwards old
  // members.
  if (position == 2) return CLAN_LEADER;
  return position <= 5 ? CLAN_OFFICER : CLAN_OLD_MEMBER;
}

// The full name is the leader's choice: escaped, with the blanks at its ends too (the reader
// trims its lines), it stays one line of its own and never reads as a member.
std::string full_name_line(const std::string& name) {
  std::string line = escape_saved_text(name);
  // A name of one blank becomes "%20" here, and the next test then sees '%' and does not replace
  // it again.
  if (!line.empty() && line.back() == ' ') line.replace(line.size() - 1, 1, "%20");
  if (!line.empty() && line.front() == ' ') line.replace(0, 1, "%20");
  return line;
}

}  // namespace

// --- one clan ---

std::string Clan::file_path_of(const std::string& clan_tag) {
  return std::string(CLAN_FOLDER) + "/" + clan_tag + ".txt";
}

bool Clan::valid_tag(const std::string& clan_tag) {
  // The tag becomes part of a path in file_path_of: letters and digits alone keep it from pointing
  // into another folder.
  return !clan_tag.empty() && clan_tag.size() <= CLAN_TAG_MAX && is_alphanumeric(clan_tag);
}

int Clan::load(const std::string& clan_tag) {
  const std::optional<std::string> text = platform::read_binary_file(file_path_of(clan_tag));
  if (!text) return 1;
  // Set before reading, so that after a result of 2 the caller can still delete the right file; a
  // missing file leaves the tag as it was.
  tag = clan_tag;
  return read(*text);
}

int Clan::read(const std::string& text) {
  members.clear();
  int position = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim2(std::string_view(text).substr(start, end - start), false);
    start = end + 1;
    if (line.empty()) continue;
    if (++position == 1) {
      full_name = unescape_saved_text(line);
      continue;
    }
    ClanMember m;
    std::string rank;
    // The format is decided line by line: "2:Bob" carries its rank, while a line without exactly
    // one colon is a bare name ranked by position.
    if (split_pair(line, rank, m.name)) {
      m.rank = str_to_int(rank);
    } else {
      m.name = line;
      m.rank = old_style_rank(position);
    }
    // A line such as "5:" is left out of the members, though it has counted as a position.
    if (!m.name.empty()) members.push_back(std::move(m));
  }
  deleted = false;
  unratified = false;
  return position < 2 || members.size() < CLAN_RATIFIED_MEMBERS ? 2 : 0;
}

int Clan::save() const {
  // Writing nothing counts as success, so adding a second member to a new clan returns 0.
  if (unratified) return 0;
  platform::make_directories(CLAN_FOLDER);
  platform::AtomicFile out(file_path());
  if (!out.ok()) return 1;
  std::fprintf(out.get(), "%s\n", full_name_line(full_name).c_str());
  for (const ClanMember& m : members) std::fprintf(out.get(), "%d:%s\n", m.rank, m.name.c_str());
  return out.commit() ? 0 : 1;
}

void Clan::create(const std::string& founder, const std::string& clan_tag, const std::string& name) {
  tag = clan_tag;
  full_name = name;
  members = {ClanMember{founder, CLAN_LEADER}};
  unratified = true;
  deleted = false;
}

int Clan::add_member(const std::string& name) {
  if (has_member(name)) return 1;
  // The size is taken before the new member is in: the second and third to join become officers,
  // the fourth and later plain members.
  members.push_back({name, members.size() < CLAN_RATIFIED_MEMBERS ? CLAN_OFFICER : CLAN_MEMBER});
  // Cleared before saving, since save writes nothing for an unratified clan. The third member thus
  // brings the first file; the list entry is left to invite_member.
  if (unratified && members.size() >= CLAN_RATIFIED_MEMBERS) unratified = false;
  return save();
}

int Clan::remove_member(const std::string& name) {
  // The leader cannot be removed by leaving or expulsion: he has to hand over the lead or dissolve
  // the clan.
  if (name.empty() || is_leader(name)) return 1;
  for (auto it = members.begin(); it != members.end(); ++it) {
    if (it->name == name) {
      members.erase(it);
      return save();
    }
  }
  return 1;
}

bool Clan::has_member(const std::string& name) const { return get_rank(name) != NOT_A_CLAN_MEMBER; }

std::string Clan::get_leader() const {
  for (const ClanMember& m : members)
    if (m.rank == CLAN_LEADER) return m.name;
  return "";
}

// Lower numbers rank higher. Clans tests for `> CLAN_OFFICER` to turn outsiders away too, which
// needs NOT_A_CLAN_MEMBER to stay above that value.
int Clan::get_rank(const std::string& name) const {
  for (const ClanMember& m : members)
    if (m.name == name) return m.rank;
  return NOT_A_CLAN_MEMBER;
}

bool Clan::set_leader(const std::string& name) {
  // Checked before any rank changes, or an unknown name would leave the clan without a leader.
  if (!has_member(name)) return false;
  for (ClanMember& m : members) {
    // The demotion has to precede the promotion: a leader named again is made officer and then
    // leader in the same pass.
    if (m.rank == CLAN_LEADER) m.rank = CLAN_OFFICER;
    if (m.name == name) m.rank = CLAN_LEADER;
  }
  return true;
}

void Clan::delete_file() const {
  std::error_code ec;
  std::filesystem::remove(file_path(), ec);
}

// --- the clan list ---

std::string Clans::list_path() { return get_server_dir_path("etc", "clans.txt"); }

int Clans::load() {
  const MarkStale mark{*this};
  FILE* f = std::fopen(list_path().c_str(), "r");
  if (!f) return 1;
  // Reached only once the list is open: when it cannot be opened, the clans in memory stay.
  clans_.clear();
  std::string line, zero, tag;
  while (platform::read_text_line(f, line)) {
    if (!split_pair(trim2(line, false), zero, tag)) continue;
    if (!Clan::valid_tag(tag)) {
      writelog("clan list line skipped: [%s] is no tag of 1 to 4 letters and digits", tag.c_str());
      continue;
    }
    Clan clan;
    const int rc = clan.load(tag);
    if (rc == 0) {
      add(std::move(clan));
    } else if (rc == 2) {
      writelog("clan [%s] not loaded - not enough members", tag.c_str());
      // A clan that shrank to two members is still saved while the server runs, and ends here at
      // the next load. One whose file is missing (1) is passed over without a log line.
      clan.delete_file();
    }
  }
  std::fclose(f);
  writelog("%d clan(s) loaded", static_cast<int>(clans_.size()));
  return 0;
}

int Clans::save() {
  const std::string path = list_path();
  platform::make_directories(std::filesystem::path(path).parent_path().string());
  platform::AtomicFile out(path);
  if (!out.ok()) return 1;
  int failed = 0;
  for (const Clan& c : clans_) {
    if (c.deleted || c.unratified) continue;
    std::fprintf(out.get(), "0:%s\n", c.tag.c_str());
    // One clan's failure does not stop the others or the list; it only turns the result into 1.
    failed |= c.save();
  }
  return out.commit() ? failed : 1;
}

int Clans::create_clan(const std::string& founder, const std::string& tag, const std::string& full_name) {
  const MarkStale mark{*this};
  if (!Clan::valid_tag(tag)) return 1;
  for (const Clan& c : clans_)
    if (!c.deleted && (c.tag == tag || c.full_name == full_name)) return 1;
  Clan clan;
  clan.create(founder, tag, full_name);
  clans_.push_back(std::move(clan));
  return 0;
}

int Clans::invite_member(const std::string& inviter, const std::string& name) {
  const MarkStale mark{*this};
  // One clan per character: a name already found in a clan, the inviter's own included, is
  // refused.
  if (name.empty() || find_clan_of(name) >= 0) return 1;
  for (Clan& c : clans_) {
    if (c.deleted || c.get_rank(inviter) > CLAN_OFFICER) continue;
    const bool was_unratified = c.unratified;
    const int rc = c.add_member(name);
    // The third member has just ratified the clan, so its tag must enter the list. Either write
    // failing gives 1.
    if (was_unratified && !c.unratified) return save() | rc;
    return rc;
  }
  return 1;
}

int Clans::leave(const std::string& name) {
  const MarkStale mark{*this};
  const int index = find_clan_of(name);
  return index < 0 ? 1 : clans_[static_cast<std::size_t>(index)].remove_member(name);
}

int Clans::expel_member(const std::string& actor, const std::string& name) {
  const MarkStale mark{*this};
  if (name.empty()) return 1;
  for (Clan& c : clans_)
    if (!c.deleted && c.get_rank(actor) <= CLAN_OFFICER) return c.remove_member(name);
  return 1;
}

int Clans::change_leader(const std::string& tag, const std::string& leader, const std::string& new_leader) {
  const MarkStale mark{*this};
  Clan* c = led_by(leader, tag);
  if (!c || !c->set_leader(new_leader)) return 1;
  return c->save();
}

int Clans::set_full_name(const std::string& tag, const std::string& leader, const std::string& name) {
  // No MarkStale here: the index maps member names to positions, and a full name alters neither.
  Clan* c = led_by(leader, tag);
  if (!c || name.empty()) return 1;
  c->full_name = name;
  return c->save();
}

int Clans::rename_tag(const std::string& leader, const std::string& new_tag) {
  const MarkStale mark{*this};
  if (!Clan::valid_tag(new_tag)) return 1;
  // The clan's own present tag is refused here as well; otherwise the old file deleted below would
  // be the one just written.
  for (const Clan& c : clans_)
    if (c.tag == new_tag) return 2;
  Clan* c = led_by(leader);
  if (!c) return 1;
  const Clan old = *c;
  c->set_tag(new_tag);
  // The clan is written under its new tag before the old file goes: a failure leaves the
  // old file standing.
  if (save() != 0) return 1;
  if (!old.unratified) old.delete_file();
  return 0;
}

bool Clans::set_member_rank(const std::string& actor, const std::string& member, int rank) {
  // Leadership moves only by abdication: nobody is made leader or unmade as one here.
  if (rank == CLAN_LEADER || member == actor || !same_clan(actor, member)) return true;
  if (get_member_rank(actor, "") > CLAN_OFFICER) return true;
  // same_clan has already found a clan for the member, so the index cannot be -1.
  Clan& c = clans_[static_cast<std::size_t>(find_clan_of(member))];
  if (c.is_leader(member)) return true;
  for (ClanMember& m : c.members) {
    if (m.name == member) {
      m.rank = rank;
      return c.save() != 0;
    }
  }
  return true;
}

int Clans::dissolve(const std::string& leader) {
  const MarkStale mark{*this};
  for (auto it = clans_.begin(); it != clans_.end(); ++it) {
    if (it->deleted || !it->is_leader(leader)) continue;
    it->delete_file();
    // Later clans move down one place, which makes their indexed positions wrong until the
    // rebuild. The iterator is invalid from here on, hence the immediate return.
    clans_.erase(it);
    return save();
  }
  return 1;
}

// The pointer leads into the vector and holds only until a clan is added or erased. An empty tag
// accepts whichever clan he leads.
Clan* Clans::led_by(const std::string& leader, const std::string& tag) {
  for (Clan& c : clans_)
    if (!c.deleted && (tag.empty() || c.tag == tag) && c.is_leader(leader)) return &c;
  return nullptr;
}

std::string Clans::get_clan_name(const std::string& name) const {
  const int index = find_clan_of(name);
  return index < 0 ? "" : clans_[static_cast<std::size_t>(index)].tag;
}

std::string Clans::get_full_clan_name(const std::string& name) const {
  const int index = find_clan_of(name);
  return index < 0 ? "" : clans_[static_cast<std::size_t>(index)].full_name;
}

bool Clans::same_clan(const std::string& a, const std::string& b) const {
  const std::string tag = get_clan_name(a);
  // Without the empty test, two characters who have no clan would count as clanmates.
  return !tag.empty() && get_clan_name(b) == tag;
}

bool Clans::is_clan_leader(const std::string& name) const {
  for (const Clan& c : clans_)
    if (!c.deleted && c.is_leader(name)) return true;
  return false;
}

bool Clans::is_leader_of(const std::string& name, const std::string& tag) const {
  for (const Clan& c : clans_)
    if (!c.deleted && c.tag == tag) return c.is_leader(name);
  return false;
}

bool Clans::is_unratified(const std::string& tag) const {
  if (tag.empty()) return false;
  for (const Clan& c : clans_)
    if (c.tag == tag) return c.unratified;
  return false;
}

int Clans::get_member_rank(const std::string& name, const std::string& tag) const {
  const int index = find_clan_of(name);
  if (index < 0) return NOT_A_CLAN_MEMBER;
  const Clan& c = clans_[static_cast<std::size_t>(index)];
  return tag.empty() || tag == c.tag ? c.get_rank(name) : NOT_A_CLAN_MEMBER;
}

int Clans::find_clan_of(const std::string& name) const {
  if (name.empty()) return -1;
  // Rebuilt inside a const question, which is why the index is mutable. emplace keeps the first
  // entry, so a name in clans 0 and 2 gives 0.
  if (clan_of_stale_) {
    clan_of_.clear();
    for (std::size_t i = 0; i < clans_.size(); ++i)
      if (!clans_[i].deleted)
        for (const ClanMember& m : clans_[i].members) clan_of_.emplace(m.name, static_cast<int>(i));
    clan_of_stale_ = false;
  }
  const auto it = clan_of_.find(name);
  return it == clan_of_.end() ? -1 : it->second;
}

void Clans::add(Clan clan) {
  clans_.push_back(std::move(clan));
  // The mark acts when it is destroyed at the end of the function, after the push.
  const MarkStale mark{*this};
}

void Clans::clear() {
  clans_.clear();
  const MarkStale mark{*this};
}

void Clans::list_members(int slot) const {
  const Player* p = in_game_player(slot);
  if (!p) return;
  const int index = find_clan_of(p->name);
  if (index < 0) {
    net.sckSend(slot, "M You are not a member of a clan!");
    return;
  }
  const Clan& c = clans_[static_cast<std::size_t>(index)];
  net.sckSend(slot, "M Members of your clan:");
  // One pass per rank lists the leader first and plain members last. A rank outside 1 to 5 is not
  // shown, yet counts in the total.
  for (int rank = CLAN_LEADER; rank <= CLAN_MEMBER; ++rank)
    for (const ClanMember& m : c.members)
      if (m.rank == rank) net.sckSend(slot, "M (%d) %s", m.rank, m.name.c_str());
  net.sckSend(slot, "M Total members: %d", static_cast<int>(c.members.size()));
  net.sckSend(slot, "M Use /expelmember to remove old & invalid members.");
}

void Clans::refresh_members(int slot) const {
  const Player* p = in_game_player(slot);
  if (!p) return;
  const int index = find_clan_of(p->name);
  if (index < 0) return;
  const std::string own = p->name;
  for (const ClanMember& m : clans_[static_cast<std::size_t>(index)].members) {
    if (m.name == own) continue;
    const int other = find_player(m.name);
    if (other >= 0) send_player_joined(other, false);
  }
}
