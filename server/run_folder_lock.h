#pragma once
// The run folder is one server's for its whole life: a second one started there (a
// client's local server while another runs, a second console) would load the world while
// the first changes it, and its start-up would take the first one's unfinished save for a
// killed run's and remove or finish it. Taken before anything in the folder is read or
// written; a server that finds the folder held says so in one line on its console (the
// log is the other server's file) and ends, having touched nothing.

// True when the folder is this server's now.
bool take_run_folder();
