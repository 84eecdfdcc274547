#pragma once
// Gradient noise summed over octaves, for the server scripts (shaping generated terrain,
// for instance). The tables come from a generator of the object's own, seeded with its
// seed, so equal parameters give equal noise and the game's shared random stream is never
// touched.

class Perlin {
 public:
  Perlin(int octaves, float frequency, float amplitude, int seed);

  float Get(float x, float y);
  float Get3D(float x, float y, float z);

  int octaves;
  float frequency;
  float amplitude;
  int seed;

  static constexpr int B = 1024;  // table size
  static constexpr int BM = B - 1;
  static constexpr int N = 4096;  // offset that keeps ordinary coordinates positive

 private:
  void init();
  float noise2(float x, float y) const;
  float noise3(float x, float y, float z) const;

  int p[B + B + 2];
  float g3[B + B + 2][3];
  float g2[B + B + 2][2];
  float g1[B + B + 2];
  bool start = true;  // the tables are built on the first query
};
