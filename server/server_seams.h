#pragma once
// Installs the server core's calls in the seam the layers below it reach it through
// (services/server_calls.h).
void install_server_calls();
