#pragma once
// The eyes of a test's walker on the real server, as a script of the world's dialect that a
// test puts in front of its own words: the first step of a shortest way to a square.

// walk_step(p, gx, gy, width, free): squares counted breadth first from the goal (gx, gy)
// over those free(x, y) lets him enter, keyed by y * width + x; the answer is
// "toward X Y", the square beside the player p nearest the goal by that count, or
// "toward stuck" when no way leads there.
inline constexpr const char* WALK_STEP_LUA = R"lua(
function walk_step(p, gx, gy, width, free)
  local function key(x, y) return y * width + x end
  local dist, queue, head = {[key(gx, gy)] = 0}, {{gx, gy}}, 1
  while head <= #queue do
    local x, y = queue[head][1], queue[head][2]
    head = head + 1
    for dy = -1, 1 do
      for dx = -1, 1 do
        local nx, ny = x + dx, y + dy
        if dist[key(nx, ny)] == nil and free(nx, ny) then
          dist[key(nx, ny)] = dist[key(x, y)] + 1
          queue[#queue + 1] = {nx, ny}
        end
      end
    end
  end
  local best, bx, by
  for dy = -1, 1 do
    for dx = -1, 1 do
      local d = dist[key(p.x + dx, p.y + dy)]
      if (dx ~= 0 or dy ~= 0) and d ~= nil and (best == nil or d < best) then best, bx, by = d, p.x + dx, p.y + dy end
    end
  end
  if best == nil then return "toward stuck" end
  return "toward " .. bx .. " " .. by
end
)lua";
