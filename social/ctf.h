#pragma once
// The flag game's two teams, red and blue, each played by a reserved party number, with
// their scores. The scores live in memory only and survive level loads; only reset_scores
// clears them. Entry TEAM_NONE is the team of nobody: a teamless player's point raises it.
#include "common/message_colours.h"
#include "world/creatures/ctf_teams.h"

// The colours of a dropped flag's news and of the scores.
constexpr char COLOUR_FLAG_DROPPED = COLOUR_ORANGE;
constexpr char COLOUR_SCOREBOARD = COLOUR_LIGHT_GREEN;

struct CtfTeamEntry {
  int score = 0;
  int party = 0;
};

class CtfTeams {
 public:
  // The team whose party the player in slot 0-4 carries (red first); TEAM_NONE otherwise.
  int get_ctf_team(int slot) const;
  void set_ctf_team_party(int team, int party);
  // Both teams' scores become 0; entry TEAM_NONE keeps its own.
  void reset_scores();
  // One more point for the player's team; that entry.
  CtfTeamEntry add_ctf_point(int slot);
  const CtfTeamEntry& entry(int team) const { return teams_[team]; }

 private:
  CtfTeamEntry teams_[3];
};

extern CtfTeams ctf_teams;

void reset_scores();
// "RED: <n>, BLUE: <n>" in the scoreboard colour to every player on the level (every level when
// negative).
void ctf_scoreboard(int level);
// On a flag-game level, the flags the player carries fall on his square, red then blue,
// and everyone on the level is told.
void drop_ctf_flags(int slot);

// The flags and points in their seam (services/ctf_services.h).
void install_ctf();
