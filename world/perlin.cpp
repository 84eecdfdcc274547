#include "world/perlin.h"

#include <cmath>

#include "platform/random.h"

namespace {

// One coordinate's lattice cell (b0, b1) and its offsets from both corners (r0, r1).
struct Lattice {
  int b0, b1;
  float r0, r1;
};

// Coordinates beyond the range of int (or not numbers at all) cannot be cut into a lattice
// cell; they are taken as lattice points, where the noise is 0.
Lattice setup(float t) {
  const float shifted = t + static_cast<float>(Perlin::N);
  if (!(shifted > -2147483520.0f && shifted < 2147483520.0f)) return {0, 1, 0.0f, -1.0f};
  const int whole = static_cast<int>(shifted);
  Lattice l;
  l.b0 = whole & Perlin::BM;
  l.b1 = (l.b0 + 1) & Perlin::BM;
  l.r0 = shifted - static_cast<float>(whole);
  l.r1 = l.r0 - 1.0f;
  return l;
}

float s_curve(float r) { return r * r * (3.0f - 2.0f * r); }

float lerp(float w, float a, float b) { return a + w * (b - a); }

// Scales a gradient to length 1. A zero vector (all draws at the middle) stays zero
// instead of turning into NaN.
template <int D>
void normalise(float (&v)[D]) {
  float sum = 0.0f;
  for (float c : v) sum += c * c;
  if (sum == 0.0f) return;
  const float scale = 1.0f / std::sqrt(sum);
  for (float& c : v) c *= scale;
}

}  // namespace

Perlin::Perlin(int octaves_, float frequency_, float amplitude_, int seed_)
    : octaves(octaves_), frequency(frequency_), amplitude(amplitude_), seed(seed_) {}

void Perlin::init() {
  platform::Rand15 rng(static_cast<uint32_t>(seed));
  start = false;
  auto r = [&]() { return static_cast<float>((rng.next() % (B + B)) - B) / B; };
  for (int i = 0; i < B; ++i) {
    p[i] = i;
    g1[i] = r();
    g2[i][0] = r();
    g2[i][1] = r();
    normalise(g2[i]);
    g3[i][0] = r();
    g3[i][1] = r();
    g3[i][2] = r();
    normalise(g3[i]);
  }
  for (int i = B - 1; i > 0; --i) {
    const int j = rng.next() % B;
    const int k = p[i];
    p[i] = p[j];
    p[j] = k;
  }
  for (int i = 0; i < B + 2; ++i) {
    p[B + i] = p[i];
    g1[B + i] = g1[i];
    for (int j = 0; j < 2; ++j) g2[B + i][j] = g2[i][j];
    for (int j = 0; j < 3; ++j) g3[B + i][j] = g3[i][j];
  }
}

float Perlin::noise2(float x, float y) const {
  const Lattice lx = setup(x), ly = setup(y);
  const int i = p[lx.b0], j = p[lx.b1];
  const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
  const float sx = s_curve(lx.r0), sy = s_curve(ly.r0);
  auto dot = [](const float* q, float a, float b) { return q[0] * a + q[1] * b; };
  const float a = lerp(sx, dot(g2[b00], lx.r0, ly.r0), dot(g2[b10], lx.r1, ly.r0));
  const float b = lerp(sx, dot(g2[b01], lx.r0, ly.r1), dot(g2[b11], lx.r1, ly.r1));
  return lerp(sy, a, b);
}

float Perlin::noise3(float x, float y, float z) const {
  const Lattice lx = setup(x), ly = setup(y), lz = setup(z);
  const int i = p[lx.b0], j = p[lx.b1];
  const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
  const float t = s_curve(lx.r0), sy = s_curve(ly.r0), sz = s_curve(lz.r0);
  auto dot = [](const float* q, float a, float b, float c) { return q[0] * a + q[1] * b + q[2] * c; };
  // One face of the cell (the lower or upper z), interpolated along x and then y.
  auto face = [&](int bz, float rz) {
    const float a = lerp(t, dot(g3[b00 + bz], lx.r0, ly.r0, rz), dot(g3[b10 + bz], lx.r1, ly.r0, rz));
    const float b = lerp(t, dot(g3[b01 + bz], lx.r0, ly.r1, rz), dot(g3[b11 + bz], lx.r1, ly.r1, rz));
    return lerp(sy, a, b);
  };
  return lerp(sz, face(lz.b0, lz.r0), face(lz.b1, lz.r1));
}

float Perlin::Get(float x, float y) {
  float sum = 0.0f, weight = amplitude;
  x *= frequency;
  y *= frequency;
  for (int i = 0; i < octaves; ++i) {
    if (start) init();
    sum += noise2(x, y) * weight;
    x *= 2.0f;
    y *= 2.0f;
    weight *= 0.5f;
  }
  return sum;
}

float Perlin::Get3D(float x, float y, float z) {
  float sum = 0.0f, weight = amplitude;
  x *= frequency;
  y *= frequency;
  z *= frequency;
  for (int i = 0; i < octaves; ++i) {
    if (start) init();
    sum += noise3(x, y, z) * weight;
    x *= 2.0f;
    y *= 2.0f;
    z *= 2.0f;
    weight *= 0.5f;
  }
  return sum;
}
