#pragma once
// The slash commands: a chat line that begins with "/" reaches do_command with the text
// after the "/". One line may hold several commands separated by ";"; each command is
// echoed to the sender ("M /<word> <arguments>"), then the first word of the table
// (command_words.h) that matches runs its handler. A word that none matches goes to the
// script hook player_script and then, for staff, to the game-master and dungeon-master
// sets (staff_commands.h).
#include <string>

//
// A command that starts a long staff job (staff_jobs.h) holds back the commands after it
// on the same line until the job has ended; the main loop then runs them with
// run_waiting_commands.
void do_command(int id, const std::string& line);
void run_waiting_commands(int id);
