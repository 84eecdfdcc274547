// The dispatcher of the interface modes: each mode's keys go to the handler of its group.
#include "client/interface_state.h"
#include "common/log.h"
#include "display/interface_modes.h"
#include "display/mode_handlers.h"

void do_non_normal_mode() {
  TraceScope ts("do non normal mode");
  const int mode = gc_interface_mode;
  switch (mode) {
    case USEDIR:
    case TALK:
    case GET:
    case GETONE:
    case LOOK:
    case ACTIVATE:
    case SEARCH:
    case OPEN:
    case EXIT_MOUNT:
    case FIRE:
    case QUIT:
      direction_mode_key(mode);
      break;
    case DROP2:
    case DROPALL2:
    case DROPALL3:
      drop_mode_key(mode);
      break;
    case USE:
    case FORCEUSEDIR:
    case READY:
    case DROPALL:
    case VIEW_INV:
    case VIEW_BANK:
      item_choice_mode_key(mode);
      break;
    case BUY:
    case SELL:
    case GETLIST:
      trade_mode_key(mode);
      break;
    case MAKE:
    case MAKE_CHOOSE_MAT:
    case LEVEL_UP:
    case ABILITY:
    case CASTDIR:
    case CAST:
    case BIND_KEY:
      make_spell_mode_key(mode);
      break;
    case CHAT:
    case NPCTALK:
      chat_mode_key(mode);
      break;
    case MENU:
    case KEYS:
    case OPTIONS:
    case VOLUME:
    case RESOLUTION:
    case BOXCOLOURS:
      menu_mode_key(mode);
      break;
    case HELP:
    case BOOK:
    case MAP:
      viewer_mode_key(mode);
      break;
    default:  // NORMAL is the main loop's; a cast in progress (CCAST) takes no keys
      break;
  }
}
