// The per-byte work of a PNG file's rows, apart from deflating them: their
// checksum (a 256 KB run of rows, as the encoder sums each) and packing a
// band of opaque pixels to colour bytes (969 × 270, a tall chart's band),
// each in its vector form and byte by byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdiplus/Adler32.h"
#include "platform/gdiplus/PngRows.h"

namespace {

std::vector<std::uint8_t> RowBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 rng(25);
  // Mostly white, as a chart's rows are, with some ink.
  for (auto& b : bytes) b = rng() % 8 == 0 ? std::uint8_t(rng()) : 0xFF;
  return bytes;
}

void BM_Adler32Run(benchmark::State& state) {
  const auto bytes = RowBytes(256 * 1024);
  const bool plain = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain ? kvn::gdi::Adler32Plain(1, bytes.data(), bytes.size())
                                   : kvn::gdi::Adler32(1, bytes.data(), bytes.size()));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_Adler32Run)->Arg(0)->Arg(1)->ArgName("plain");

void BM_PackOpaqueBand(benchmark::State& state) {
  constexpr int kWidth = 969, kRows = 270;
  const auto pixels = RowBytes(std::size_t(kWidth) * 4 * kRows);
  std::vector<std::uint8_t> out(std::size_t(kWidth) * 3 * kRows);
  const bool plain = state.range(0) != 0;
  for (auto _ : state) {
    for (int y = 0; y < kRows; ++y) {
      const std::uint8_t* row = pixels.data() + std::size_t(y) * kWidth * 4;
      std::uint8_t* target = out.data() + std::size_t(y) * kWidth * 3;
      if (plain)
        kvn::gdi::PackOpaqueRowPlain(row, kWidth, target);
      else
        kvn::gdi::PackOpaqueRow(row, kWidth, target);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(pixels.size()));
}
BENCHMARK(BM_PackOpaqueBand)->Arg(0)->Arg(1)->ArgName("plain");

}  // namespace
