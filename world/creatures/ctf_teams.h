#pragma once
// The two capture-the-flag teams (parties 1 and 2 play them) and the entry of no team.
enum CtfTeam { TEAM_NONE, TEAM_RED, TEAM_BLUE };
