/*
 * Sends "+" by one shared timer, so calls from several places within three seconds still send it
 * once at most.
 */
#include "client/keep_alive.h"

#include "client/client.h"
#include "client/start_flags.h"
#include "common/net/socket.h"
#include "platform/clock.h"

namespace {

constexpr int64_t KEEP_ALIVE_MS = 3000;

}  // namespace

void keep_alive(int64_t now) {
  if (LoopTimers::due(client.timers.keep_alive, now, KEEP_ALIVE_MS) && in_game) net.sckSend("+");
}

void keep_alive_now() { keep_alive(platform::now_ms()); }
