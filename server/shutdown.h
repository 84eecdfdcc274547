#pragma once
// The end of the server process.

// After the main loop: removes every player with announcement and saving, saves the
// world, empties the who-is-online file, closes the script state and the database. When
// everything was saved, logs "Exiting." and returns the exit code 0. When saves still
// fail after the setting "stop_save_seconds" (30 by default) of trying, logs each file not
// saved and returns 1.
int shut_down_server();

// After a failed start: releases what start-up had made (the script state, the database
// connection) without saving or changing anything on disk.
void release_failed_start();
