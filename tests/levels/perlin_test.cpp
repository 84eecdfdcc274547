/*
 * Checks the Perlin noise class against ReferenceNoise, which builds its tables from the same seed
 * but calculates in double precision. Further tests fix what holds for any seed: equal parameters
 * repeat their values, lattice points and empty octave sums give zero, and odd coordinates still
 * give finite numbers. The last test shows that making noise leaves the program's shared random
 * numbers untouched.
 */
#include "world/perlin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/random.h"

namespace {

// The classic gradient noise written out plainly, in double precision, from the same
// generator: the tables are drawn in the order p, g1, g2 (two draws), g3 (three draws) per
// entry, then the permutation is shuffled from the top down.
class ReferenceNoise {
 public:
  explicit ReferenceNoise(int seed) {
    platform::Rand15 rng(static_cast<uint32_t>(seed));
    // Gives values from -1 up to 1023/1024. A draw of 3000, for example, leaves 952 after the
    // remainder, then -72, which is about -0.07.
    auto r = [&] { return static_cast<double>(rng.next() % 2048 - 1024) / 1024.0; };
    for (int i = 0; i < 1024; ++i) {
      p[i] = i;
      // The value is thrown away, but the draw must be made: without it all later entries would
      // receive other numbers than in Perlin.
      r();  // g1, never used
      double a = r(), b = r();
      double n = std::sqrt(a * a + b * b);
      g2[i][0] = a / n;
      g2[i][1] = b / n;
      double c = r(), d = r(), e = r();
      n = std::sqrt(c * c + d * d + e * e);
      g3[i][0] = c / n;
      g3[i][1] = d / n;
      g3[i][2] = e / n;
    }
    // The partner is drawn from all 1024 entries, not only from those up to i. Another choice of
    // range would give another permutation for the same seed.
    for (int i = 1023; i > 0; --i) std::swap(p[i], p[rng.next() % 1024]);
  }

  double noise2(double x, double y) const {
    int bx = cell(x), by = cell(y);
    double rx = frac(x), ry = frac(y);
    // Picks the gradient of one corner through the permutation and multiplies it with the distance
    // from that corner. i and j are the corner's steps as table indices, ox and oy the same steps
    // as distances.
    auto corner = [&](int i, int j, double ox, double oy) {
      const double* g = g2[perm(perm(bx + i) + by + j)];
      return g[0] * (rx - ox) + g[1] * (ry - oy);
    };
    double sx = curve(rx), sy = curve(ry);
    double a = lerp(sx, corner(0, 0, 0, 0), corner(1, 0, 1, 0));
    double b = lerp(sx, corner(0, 1, 0, 1), corner(1, 1, 1, 1));
    return lerp(sy, a, b);
  }

  double noise3(double x, double y, double z) const {
    int bx = cell(x), by = cell(y), bz = cell(z);
    double rx = frac(x), ry = frac(y), rz = frac(z);
    auto corner = [&](int i, int j, int k) {
      // z is added after the last permutation instead of being permuted itself. The sum can reach
      // 2046, so it is brought back into the table by the remainder.
      const double* g = g3[(perm(perm(bx + i) + by + j) + ((bz + k) & 1023)) % 1024];
      return g[0] * (rx - i) + g[1] * (ry - j) + g[2] * (rz - k);
    };
    double sx = curve(rx), sy = curve(ry), sz = curve(rz);
    auto face = [&](int k) {
      return lerp(sy, lerp(sx, corner(0, 0, k), corner(1, 0, k)), lerp(sx, corner(0, 1, k), corner(1, 1, k)));
    };
    return lerp(sz, face(0), face(1));
  }

 private:
  // The shift that keeps coordinates positive is made in single precision, as the noise is
  // specified; everything after it may be exact.
  static float shifted(double t) { return static_cast<float>(t) + 4096.0f; }
  // The shift makes the conversion to int round down for negative coordinates too. For -3.5 the
  // shifted value is 4092.5, which gives cell 1020 and a fraction of 0.5.
  static int cell(double t) { return static_cast<int>(shifted(t)) & 1023; }
  static double frac(double t) { return shifted(t) - static_cast<int>(shifted(t)); }
  // Runs from 0 to 1 with a slope of zero at both ends, so neighbouring cells join without a
  // crease; 0.25 gives 0.15625.
  static double curve(double r) { return r * r * (3 - 2 * r); }
  static double lerp(double w, double a, double b) { return a + w * (b - a); }
  // The doubled table: an index of 1024 and up reads the first half again.
  int perm(int i) const { return p[i % 1024]; }
  int p[1024];
  double g2[1024][2], g3[1024][3];
};

// The points include negative coordinates and 1023.9, which falls in cell 1023, so that its
// right-hand neighbour wraps round to entry 0.
const std::vector<std::array<float, 3>> kPoints = {
    {0.3f, 0.7f, 0.1f}, {12.25f, -3.5f, 7.75f}, {-100.125f, 55.5f, -0.5f}, {1023.9f, 1.1f, 2.2f}, {0.01f, 0.99f, 0.5f}};

TEST(Perlin, EqualParametersGiveEqualValues) {
  Perlin a(4, 0.37f, 1.5f, 42), b(4, 0.37f, 1.5f, 42), other(4, 0.37f, 1.5f, 43);
  bool differs = false;
  for (const auto& q : kPoints) {
    EXPECT_EQ(a.Get(q[0], q[1]), b.Get(q[0], q[1]));
    EXPECT_EQ(a.Get3D(q[0], q[1], q[2]), b.Get3D(q[0], q[1], q[2]));
    differs = differs || a.Get(q[0], q[1]) != other.Get(q[0], q[1]);
  }
  EXPECT_TRUE(differs) << "another seed gives other noise";
}

TEST(Perlin, NoOctavesGiveZero) {
  for (int octaves : {0, -1, std::numeric_limits<int>::min()}) {
    Perlin p(octaves, 1.0f, 1.0f, 7);
    EXPECT_EQ(0.0f, p.Get(0.3f, 0.7f));
    EXPECT_EQ(0.0f, p.Get3D(0.3f, 0.7f, 0.2f));
  }
}

// At a whole coordinate the distance to the nearest corner is 0 and the other corners have weight
// 0. Doubling the coordinate for each further octave keeps it whole, and with frequency 0.5 the
// coordinates 2x and 8 become x and 4.
TEST(Perlin, LatticePointsGiveZero) {
  Perlin whole(5, 1.0f, 2.0f, 9), half(3, 0.5f, 1.0f, 9);
  for (float x : {0.0f, 3.0f, -17.0f, 1024.0f}) {
    EXPECT_EQ(0.0f, whole.Get(x, 5.0f)) << x;
    EXPECT_EQ(0.0f, whole.Get3D(x, 5.0f, -2.0f)) << x;
    EXPECT_EQ(0.0f, half.Get(2.0f * x, 8.0f)) << x;
  }
  EXPECT_NE(0.0f, whole.Get(0.5f, 0.25f));
}

TEST(Perlin, MatchesTheClassicNoise) {
  const int seed = 1234;
  ReferenceNoise ref(seed);
  Perlin one(1, 1.0f, 1.0f, seed), three(3, 0.25f, 2.0f, seed);
  for (const auto& q : kPoints) {
    EXPECT_NEAR(ref.noise2(q[0], q[1]), one.Get(q[0], q[1]), 2e-5) << q[0] << "," << q[1];
    EXPECT_NEAR(ref.noise3(q[0], q[1], q[2]), one.Get3D(q[0], q[1], q[2]), 2e-5) << q[0] << "," << q[1];
    // Octaves are added by hand: frequency 0.25 scales the point, then each octave doubles the
    // coordinates and halves the weight, giving weights 2, 1 and 0.5.
    double sum = 0, weight = 2.0, x = q[0] * 0.25, y = q[1] * 0.25;
    for (int i = 0; i < 3; ++i, x *= 2, y *= 2, weight /= 2) sum += ref.noise2(x, y) * weight;
    EXPECT_NEAR(sum, three.Get(q[0], q[1]), 1e-4);
  }
}

TEST(Perlin, OddCoordinatesGiveFiniteValues) {
  // The frequency of 1e30 takes even 0.5 far beyond the range of an int, and 3e38 overflows to
  // infinity, so no usable cell is left in these cases.
  Perlin p(40, 1e30f, 1.0f, 3);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (float v : {inf, -inf, nan, 3e38f, -3e38f}) {
    EXPECT_TRUE(std::isfinite(p.Get(v, 0.5f))) << v;
    EXPECT_TRUE(std::isfinite(p.Get3D(0.5f, v, 0.5f))) << v;
  }
}

// The game's shared random stream (loot, combat, instance keys) must not notice noise.
TEST(Perlin, LeavesTheSharedRandomStreamAlone) {
  platform::seed_random(2024);
  std::vector<int> plain;
  for (int i = 0; i < 6; ++i) plain.push_back(platform::rand15());

  platform::seed_random(2024);
  std::vector<int> with_noise;
  // Three draws before the noise and three after it must equal six draws in a row; a single number
  // taken by Perlin would shift the last three.
  for (int i = 0; i < 3; ++i) with_noise.push_back(platform::rand15());
  Perlin p(3, 0.1f, 1.0f, 2024);
  p.Get(1.5f, 2.5f);
  Perlin(2, 1.0f, 1.0f, 5).Get3D(0.5f, 0.5f, 0.5f);
  for (int i = 0; i < 3; ++i) with_noise.push_back(platform::rand15());
  platform::seed_random(1);  // the stream's state at program start

  EXPECT_EQ(plain, with_noise);
}

}  // namespace
