// Compiled into every program that links the server library (server/CMakeLists.txt): the
// server core's calls and the social features are in place before main runs, so that a
// test or a tool that drives the rules without the server's start-up meets the same server
// as the players do.
#include "server/server_seams.h"
#include "social/social_features.h"

namespace {

const bool server_calls_installed = (install_server_calls(), install_social_features(), true);

}  // namespace
