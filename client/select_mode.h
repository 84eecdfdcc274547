#pragma once
// The select modes of the side panel's list (apart from the interface modes, whose names
// clash with the graphics library's).
enum SelectMode {
  SELECT_READY = 0,
  SELECT_BUY = 1,
  SELECT_SELL = 2,
  SELECT_NORMAL = 3,
  SELECT_MAKE = 4,
  SELECT_BANK = 5,
  SELECT_ABILITY = 6,
  SELECT_VIEW_INV = 7,
  SELECT_VIEW_BANK = 8,
};
