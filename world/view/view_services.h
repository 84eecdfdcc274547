#pragma once
// PLACEHOLDER until the field of view lands: the capture-the-flag team of a player slot
// (1 or 2; 0 none).
int get_ctf_team(int slot);
