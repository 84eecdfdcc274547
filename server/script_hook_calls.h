#pragma once
// Script hooks the server core calls from its timers.
//
// PLACEHOLDER (script_hook_calls_placeholder.cpp): the hooks belong to the script host,
// which is being built beside this; until then the call answers as a missing script
// function does.

// The scripts' "every_minute": 0 when it ran, 1 when it failed.
int script_every_minute();
