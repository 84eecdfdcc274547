#pragma once
// The whole life of the server process: start-up, the main loop and the shutdown. Returns
// the process's exit code: 0 after a normal shutdown, 1 when start-up failed.
int server_main(int argc, char** argv);
