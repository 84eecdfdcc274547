#pragma once
// Start-up of the server process, in two halves around the opening of its trace: first
// the working folder (taken for this server alone), the command line and the settings; then the data tables, scripts,
// levels, merchants, quests, spawners, the listening socket, clans and the database. Each
// returns 0 when the server may go on, else the process's exit code (1); what the second
// half had set up by then is released by release_failed_start().

// The version the banner reports.
extern const char* const SERVER_VERSION;

int start_up_settings(int argc, char** argv);
int start_up_world();
