#pragma once
// The client's one display object `d`: the screen-sized bitmaps, the sprite sheets, the
// fonts, the named colours, the message log, the hotbar, the side-panel list state and the
// screen layout of the current resolution. Everything the client shows is drawn through
// it, from the main thread only. Bitmaps and fonts are the graphics library's, held by
// pointer (null: not loaded) and owned by the object; colours are makecol values of the
// current colour depth.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "common/strings.h"
#include "display/shown_frame.h"
#include "display/item_node.h"
#include "display/widgets.h"
#include "world/levels/cmap.h"

struct BITMAP;
struct FONT;
struct DATAFILE;
class ItemList;
struct item_list_node;

constexpr int MSG_LOG_LINES = 100;
constexpr int CURSOR_SPRITES = 19;
constexpr int LIST_ROWS = 50;
constexpr int VISITED_SIDE = MAX_MAP_SIZE;  // the explored-area grid: one byte per cell
// The side panel's picture, and the panel as wide again with the large panel.
constexpr int STATBOX_W = 232, STATBOX_H = 449;
// The effect kinds (Display::draw_effect) of the two lightning bolts, which also light the
// play window while they last.
constexpr int EFFECT_LIGHTNING_A = 12, EFFECT_LIGHTNING_B = 13;

// The light a sprite gives its black pixels: none, a colour (its on flag set for the fixed
// colours of strong sources), or the sparkle of enchanted things (black pixels throw sparks).
struct LightColour {
  int r = -1, g = -1, b = -1;
  bool on = false;
  bool sparkle = false;
  bool none() const { return r < 0 && !sparkle; }
  bool operator==(const LightColour&) const = default;
};

struct MsgLine {
  std::string text;  // begins with its colour code
  int32_t repeat = 0;
};

// A clickable keyword region of the message box or the NPC talk box.
struct Hotspot {
  int32_t x = 0, y = 0, w = 0, h = 0;
  std::string label;
};

class Display {
 public:
  Display();
  // Releases the bitmaps while the graphics library still runs; the library itself is
  // stopped by shutdown() at the end of main, never from here (after main the library's
  // own exit handlers may already have run).
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Layout and frame bitmaps.
  void compute_layout();
  void create_frame_bitmaps();
  // Message line `index` with " (x%d)" when repeated.
  std::string msg_line_text(int index) const;

  // Graphics set-up: 0 ready, 1 fatal (the library is stopped), 2 tile graphics missing.
  int init(int fullscreen_wanted);
  // The window's close button: what the library calls on a press, from the library's start
  // on (a press while the window is being set up is not lost).
  void set_close_button_handler(void (*handler)());
  int toggle_fullscreen();             // 0, or 1 when no mode could be set
  int set_resolution(int w, int h);    // 0, 1 on the 800x600 fallback, -2 when no mode
  // Row n of res_choices, as set_resolution answers; 1 for a row not offered.
  int set_resolution_choice(int n);
  int ensure_gfx_mode();               // the library's result, 0 or -1
  int invalidate_gfx_mode();           // 0
  void set_switch_mode();
  void install_mouse(bool reinstall);
  void remove_border();
  void hide_mouse();
  void show_mouse();
  // Stops the keyboard and the library after releasing what the object holds of it; a
  // second call does nothing.
  void shutdown();
  void flip();
  void clear_back_buffer();
  void free_title();
  // The named colours for the current colour depth (init makes them).
  void make_named_colours();
  // The panels' box colour from client.cfg (boxr, boxg, boxb; 38, 38, 102 by default) and
  // its shades, 0.8 and 0.6 of each channel; the keys are written back.
  void load_box_colours();

  // The tile atlas: 0, or 2 when the sheets are missing or of an unknown size.
  int load_tiles();
  void update_tile_gfx();
  // The average colour of the non-mask pixels of one atlas picture at (x, y), halved when
  // asked; black when every pixel is the mask.
  int tile_average_colour(BITMAP* bitmap, int x, int y, bool halve) const;
  void put_block(BITMAP* bitmap, int x, int y, int colour) const;

  // Puts the finished play window and everything around it on the screen.
  void compose_screen();
  // 1.5x magnifier (32-bit pixels) clipped to the view area.
  void scale_1_5x(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) const;

  // ---- The play window: sprites, lighting and the frame. ----
  // One frame: the message screen while the play window may not be drawn, else the frame
  // put on the screen. draw_frame draws the play window without composing it.
  void draw_window(int partial, bool anim, ItemList* objects);
  void draw_frame(int partial, bool anim, ItemList* objects);
  // Window cells of cell_px pixels; kind 0 normal, 1 grey (remembered), 2 red-washed.
  // `half`: 0 whole picture, 1 lower half, 2 upper half.
  void draw_map_tile(int cx, int cy, int code, int kind, int scale);
  void draw_tile(int cx, int cy, int picture, int kind, int scale, bool translucent, bool double_size, int tint,
                 const LightColour& light, bool flip, int half);
  void draw_tile_sprite(BITMAP* sheet, int sx, int sy, int cx, int cy, int kind, bool translucent, bool double_size,
                        int tint, const LightColour& light, bool flip, int half);
  void draw_map_item(int cx, int cy, const Item& item, int kind, int scale, int frame, bool translucent,
                     bool double_size, int facing);
  void draw_held_overlay(int cx, int cy, int row, int column, bool flip, int kind, bool translucent, bool double_size);
  void draw_held_item(int cx, int cy, const Item& item, int hand, int frame, int kind, bool translucent,
                      bool double_size);
  void draw_misc_sprite(int cx, int cy, int sx, int sy);
  void tint_cell(int cx, int cy, int strength, int kind);
  // The same tint on every cell from (cx0, cy0) to (cx1, cy1), both included, in one pass.
  void tint_cells(int cx0, int cy0, int cx1, int cy1, int strength, int kind);
  void fill_cell_black(int cx, int cy);
  LightColour get_item_light_colour(const Item& item) const;
  void draw_stat_bars();
  void draw_wall_shadow(int x, int y, int cx, int cy);
  // Marks the atlas pictures without a mask pixel, which draw as a plain copy (the tile
  // loader calls it; an atlas made otherwise draws every picture masked until it is called).
  void index_solid_pictures();
  std::vector<uint8_t> atlas_solid;
  // The full-window views the frame draws instead of the play window (the help text, the
  // book, the peering view, the level map), the side map's memory of seen cells, and the
  // effect layers (events, particles, numbers, missiles), which answer whether an
  // earthquake was drawn.
  void help_viewer();
  void draw_book();
  void draw_peer_view();
  void draw_map_overview(bool rebuild);
  void set_minimap_cell(int x, int y, int tile);
  bool draw_effect_layers();
  // One visual effect at window cell (cx, cy) aimed at (tx, ty): `kind` is an effect kind
  // (0..52), or a spell number whose effect is meant when `by_spell` is 1; strength 0..255.
  void draw_effect(int cx, int cy, int tx, int ty, int kind, int strength, int by_spell);

  // Message log, entry line, pointer, status line, cards, overlays.
  // printf-style; outside text always goes in as an argument of "%s".
  void msg(const char* format, ...) DREL_PRINTF(2, 3);
  void draw_msg_box(BITMAP* bitmap, bool plain);
  void draw_msgs_only();
  // One line with its colour, font and keyword codes.
  void draw_coloured_text(BITMAP* bitmap, const std::string& text, int x, int y);
  void add_hotspot(int x, int y, int w, int h, const std::string& label);
  void add_keyword_hotspot(int x, int y, int w, int h, const std::string& word);
  std::string get_hotspot_at(int px, int py) const;
  void scroll_msgs_back();
  void scroll_msgs_forward();
  void reset_msg_scroll();
  std::string get_last_msg() const;  // the newest line without its colour code
  int colour_code_of(int colour) const;  // 16 when no code has that colour
  static std::string line_speaker(const std::string& line);
  void draw_box_gradient(BITMAP* bitmap, int x, int y, int w);
  // The entry line: prompt + text, the caret a character index into text or -1.
  void draw_input_line(const std::string& prompt, const std::string& text, int caret);
  void hide_input_line();
  void step_cursor_anim();
  void set_mouse_cursor(int kind);
  double get_mouse_angle();
  int get_mouse_tile_dx();
  int get_mouse_tile_dy();
  bool mouse_in_view_centre();
  bool mouse_on_statbox();
  int statbox_row_at_mouse();
  bool ok_to_draw_play_window();
  void draw_status_line(BITMAP* dest);
  void draw_time_bar(BITMAP* dest);
  void draw_card_hand(BITMAP* dest);
  void draw_shown_card(BITMAP* dest);
  void draw_card(const std::string& name, BITMAP* dest, int x, int y, bool big);
  // Word-wrapped text; the height used.
  int draw_wrapped_text(BITMAP* dest, FONT* font, int x, int y, int width, int height, int colour,
                        const std::string& text);
  void fps_overlay(BITMAP* bitmap);
  void screenshot();
  int game_over();  // 'q' or 'Q'
  int auxbox_get_height() const;
  int auxbox_get_width() const;
  void auxbox_set_line(int n, const std::string& text);
  void auxbox_clear();
  void draw_auxbox(BITMAP* bitmap);
  void draw_item_icon(const Item& item, BITMAP* bitmap, int x, int y, bool doubled);
  void draw_bolts(int x0, int y0, int x1, int y1, int kind);
  void draw_sparks(int x0, int y0, int x1, int y1, int colour, int kind);
  void draw_grey_line(int x0, int y0, int x1, int y1, int colour, int shade);
  void draw_thick_grey_line(int x0, int y0, int x1, int y1, int colour, int shade);
  // The colour of a message colour code (white for any other byte); the font to draw with
  // (the library's own while the wanted one is not loaded).
  int code_colour(uint8_t code) const;
  static FONT* text_font(FONT* wanted);
  // Side panel, lists, maps, hotbar.
  int playerstats(BITMAP* dest);
  void draw_select_list(ItemList& list, int mode, BITMAP* dest);
  // A new list on the side panel: it starts without the search of the list before (with
  // the option inv_search, in a search of its own).
  void open_select_list(ItemList& list, int mode);
  // One key for the shown list: the chosen entry, the Item with code -1 when cancelled,
  // or code -2 while nothing is chosen yet. `key` is scancode x 256 + character.
  Item select_item(ItemList& list, int key, int mode);
  Item select_normal_item(ItemList& list, int key);
  Item select_ready_item(ItemList& list, int key);
  void set_list_cursor_to(ItemList& list, const Item& item, int mode);
  Item get_list_item(ItemList& list);              // under the mouse, or the Item -1
  Item get_highlighted_list_item(ItemList& list);  // mouse, else cursor, else empty
  item_list_node* get_list_node(ItemList& list);   // under the mouse, or null
  // Rows from row + 1 down (row - 1 up) take the visible nodes after (before) the cursor.
  void fill_rows_after(int row, ItemList& list, int mode);
  void fill_rows_before(int row, ItemList& list, int mode);
  // The detail block under the list: numbered lines (line 0 right under the last row), at
  // x, or word-wrapped from x; the entry's picture at picture_line (none: -1).
  struct DetailLine {
    int line = 0, x = 9;
    std::string text;
    int colour = 0;
    bool wrapped = false;
  };
  struct ListDetail {
    std::vector<DetailLine> lines;
    Item picture = Item(-1);
    int picture_line = -1;
  };
  // For the entry of `node` in the list's select mode; row_colour is its row's colour.
  ListDetail list_detail(ItemList& list, const item_list_node& node, int row_colour);
  void clear_map_memory();
  // Every cell of the current level marked seen with its ground class.
  void rebuild_minimap();
  void draw_side_map(BITMAP* dest);
  void draw_hotbar(BITMAP* dest);
  bool mouse_on_hotbar_button(int n);  // false for n outside 0..7
  bool mouse_on_hotbar();
  // The side panel's pages (statbox_page) and their lines, each with its own colour.
  enum : int32_t {
    STATBOX_PLAYER, STATBOX_PERKS, STATBOX_SKILLS, STATBOX_SKILLS_OLD, STATBOX_SPELLS, STATBOX_SPELLS_MORE,
    STATBOX_KEY_BINDS, STATBOX_KEY_BINDS_MORE
  };
  struct PanelLine {
    std::string text;
    int colour = 0;
  };
  void cycle_statbox_page(bool backwards);
  void clear_statbox();
  void blit_statbox(BITMAP* dest);  // only into back_bmp
  // status_letters, xp_percent and level_up_ready from the player.
  void refresh_player_status();
  bool level_at_max() const;
  std::vector<PanelLine> player_sheet_lines();  // 40; sets party_first_line
  void draw_player_sheet(BITMAP* dest);
  void draw_portrait();  // the player's picture at (9, 2) of the sheet
  void draw_party_rows(int first_line, int max_rows);
  void draw_perks_page(BITMAP* dest);
  void draw_skills_page(BITMAP* dest);
  void draw_spells_page(BITMAP* dest);
  void draw_key_binds_page(int which, BITMAP* dest);
  int get_item_colour(const Item& item);
  int get_school_colour(int spell);  // darker with the spell's circle
  int lighten_colour(int colour);     // for detail lines
  std::vector<PanelLine> skills_page_lines();            // 44
  std::vector<PanelLine> spells_page_lines(bool more);  // the lines used
  // A key-bind page line: a hotkey slot's line (its caption drawn before the text) or,
  // with slot -1, a heading.
  struct KeyBindLine {
    int slot = -1;
    std::string text;
    int colour = 0;
  };
  KeyBindLine key_bind_slot_line(int slot);
  std::vector<KeyBindLine> key_binds_page_lines(int which);  // 1 digits and F keys, 2 the rest
  std::vector<PanelLine> perks_page_lines();  // 44
  int32_t party_first_line = 0;
  // Effects, menus, help and book, talk box.
  void draw_npc_talk_box(BITMAP* bitmap);
  void main_menu(BITMAP* bitmap);
  void show_help();
  void reset_viewers();
  // The book viewer: the open book cut into its lines (display/book_lines.h), its spreads
  // of 40 lines and the page turns.
  void open_book(const std::string& text);
  void book_next_page();
  void book_prev_page();
  // The help text's lines, read from dat/help.txt on the first draw (again while missing).
  std::vector<std::string> help_lines;

  // ---- The record. ----
  MsgLine msg_lines[MSG_LOG_LINES];
  int32_t curr_display = 0;
  int32_t msg_scroll = 0;
  int32_t msg_wrapping = 0;
  // The bytes the last msg call read and wrote while wrapping its text: the work a text
  // costs, counted for the tests that show it grows with the text and not its square.
  uint64_t msg_bytes_visited = 0;
  int32_t map_tile_gfx[2560] = {};
  uint8_t draw_underneath[2560] = {};
  int32_t select_list_len = 0;
  std::vector<std::string> auxbox_lines;
  std::vector<Hotspot> hotspots;
  std::vector<Button> hotbar;
  std::vector<int32_t> res_choices;
  bool fullscreen = false;
  std::string status_letters;
  std::string msg_speaker;
  bool level_up_ready = false;
  float xp_percent = 0.0f;
  int32_t msg_chars_per_line = 0;
  int32_t gfx_driver = 2;
  int32_t gfx_mode_pending = -1;
  int32_t prompt_frame = 0;
  bool safe_mode_used = false;
  int16_t shake_dx = 0, shake_dy = 0;
  int32_t intro_choice = 0;
  std::string login_fields[4];
  int32_t login_focus = 0;
  int32_t create_class = 0, create_race = 0;
  int8_t create_gender = 0;
  int16_t create_avatar_x = 0, create_avatar_y = 0;
  std::string create_fields[4];
  BITMAP* tiles_bmp = nullptr;
  BITMAP* tiles2_bmp = nullptr;
  BITMAP* scratch_bmp = nullptr;
  BITMAP* minimap_bmp = nullptr;
  BITMAP* statbox_bmp = nullptr;
  BITMAP* input_bmp = nullptr;
  BITMAP* play_bmp = nullptr;
  BITMAP* crosshair_blue_bmp = nullptr;
  BITMAP* crosshair_gold_bmp = nullptr;
  BITMAP* crosshair_white_bmp = nullptr;
  BITMAP* skin_bmp = nullptr;
  BITMAP* title_bg_bmp = nullptr;
  BITMAP* title_bmp = nullptr;
  BITMAP* help_pic_bmp = nullptr;
  BITMAP* book_bmp = nullptr;
  BITMAP* held_bmp = nullptr;
  BITMAP* held2_bmp = nullptr;
  BITMAP* blank_tile_bmp = nullptr;
  BITMAP* cursor_bmp = nullptr;  // one of cursor_bmps, or null
  BITMAP* cursor_bmps[CURSOR_SPRITES] = {};
  DATAFILE* last_datafile = nullptr;
  FONT* menu_font = nullptr;
  FONT* book_font = nullptr;
  FONT* msg_font = nullptr;
  std::map<std::string, BITMAP*> card_pics;
  ItemNode item_nodes[LIST_ROWS];
  int box_col = 0, box_col_mid = 0, box_col_deep = 0;
  int32_t anim_tick = 0, bg_tile = 0, bg_tile2 = 0, own_frame = 0, quake_phase = 0;
  int32_t quake_dy = 0;
  bool input_visible = false;
  int col_mask = 0, col_black = 0, col_white = 0, col_blue = 0, col_red = 0, col_green = 0, col_orange = 0,
      col_light_blue = 0, col_light_yellow = 0, col_sky_blue = 0, col_grey = 0, col_light_grey = 0,
      col_light_green = 0, col_lilac = 0, col_teal = 0, col_dark_green = 0, col_gold = 0, col_violet = 0,
      col_pale_violet = 0, col_periwinkle = 0, col_yellow_green = 0, col_c1 = 0, col_c2 = 0, col_coral = 0,
      col_lime = 0, col_purple = 0;
  int32_t cell_w = 32, cell_h = 32;
  int32_t play_w = 0, play_h = 0;
  int32_t disp_tile = 32;
  int32_t src_tile = 32;
  int32_t view_x = 0, view_y = 0;
  int32_t msgbox_x = 0, view_h = 0, msgbox_w = 0, msgbox_h = 0;
  int32_t panel_x = 0, panel_y = 0;
  int32_t timebar_x = 0, timebar_y = 0;
  int32_t sidemap_x = 0, sidemap_y = 0;
  item_list_node* list_cursor = nullptr;
  BITMAP* back_bmp = nullptr;
  ShownFrame shown_frame;  // what the screen shows: only changed rows of back_bmp go to it
  BITMAP* special_bmp = nullptr;
  int32_t msg_rows = 8;
  int32_t statbox_page = 0;
  bool target_set = false, crosshair_on = true;
  bool old_lighting = false, hide_bar = false;
  bool time_known = false;
  bool position_known = false;
  bool stats_key_resets = false;
  bool mouse_enabled = true;
  bool permadeath_on = false, class_cap_on = false, skill_cap_on = false;
  int32_t remort_step = 0;
  bool show_fps = false;
  bool large_statbox = false, large_message_font = false;
  bool viewing_help = false;
  bool mouse_shown = true;
  bool show_threat = true, dont_show_quake = false, smooth_scaling = false;
  bool viewing_book = false, viewing_map = false;
  int32_t book_page = 0, book_pages = 0;
  std::string book_text;
  std::vector<std::string> book_lines;  // as numbered on the pages
  uint64_t book_bytes_visited = 0;      // by the last open_book, as msg_bytes_visited
  bool menu_shown = false;
  int32_t menu_page = 0;
  int32_t help_line = 0;
  int32_t help_text_mode = 0;
  int32_t sidemap_scale = 48;
  int32_t anim_frame = 0;
  int32_t statbox_mode = 0;
  int32_t atlas_pic_size = 32, atlas_gap = 0;
  std::string list_search;
  int32_t target_x = -1, target_y = -1;
  std::vector<std::string> talk_keywords;
  uint8_t visited[VISITED_SIDE * VISITED_SIDE] = {};
  int32_t scroll_dx = 0, scroll_dy = 0, scroll_offset = 0, scroll_start = 0;
  float spell_cooloff = 0.0f;
  FONT* default_font = nullptr;
  FONT* runes_font = nullptr;
  FONT* names_font = nullptr;
  std::string bracket_word;
  Item hovered_card;
  Item inspected_card;

 private:
  // init's steps.
  int set_first_mode();
  void load_pictures();
  void load_fonts();
  // Releases every bitmap and font the object holds (the library must still run).
  void release_graphics();
  // Sets a graphics mode and records it; the library's result.
  int set_mode(int driver, int w, int h);
  void show_pointer_on_screen();

  // The fonts loaded from data files, unloaded by release_graphics.
  std::vector<DATAFILE*> font_files_;
  FONT* library_font_ = nullptr;  // the library's own font, put back at release
  bool library_started_ = false;  // init started the library and shutdown has not run
  void (*close_button_handler_)() = nullptr;
  bool mode_set_this_run_ = false;  // ensure_gfx_mode has set a mode since init
  int desktop_depth_seen_ = -1;   // compose_screen's desktop depth, read once
};

extern Display d;

// The play window's pixels per cell (32), and the cells from the player's cell to the edge
// of the visible area, the player's cell counted (at most 15).
extern int cell_px;
extern int view_radius;
