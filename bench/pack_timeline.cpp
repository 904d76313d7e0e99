// Packing a timeline with 1,000 attachments of 100 KB each, and unpacking
// the package again. Reported in bytes (MB) per second of attachment data.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kvnpack/CPackage.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 100 * 1024;

// The source tree that both benchmarks read. Their packages and unpacked copies go into the same
// folder, so the destructor's single remove_all clears those too.
struct Fixture {
  std::string dir;
  std::string main;
  std::vector<std::string> files;

  Fixture() {
    char templ[] = "/tmp/kvn-bench-pack-XXXXXX";
    // mkdtemp overwrites the X's in place, so the template must be a writable array.
    dir = mkdtemp(templ);
    main = dir + "/docs/timeline.kvn4";
    // Must come before the files are written, since an ofstream does not create missing folders.
    std::filesystem::create_directories(dir + "/docs/pictures");
    std::ofstream(main) << std::string(50000, 't');
    // Half compressible text, half noise, as pictures and documents mix.
    unsigned x = 12345;
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, '\0');
      for (std::size_t k = 0; k < kFileSize; ++k) {
        // The seed is fixed and x runs on from file to file, so each run gets the same bytes while
        // the noise differs between files.
        x = x * 1103515245u + 12345u;
        bytes[k] = k < kFileSize / 2 ? char('a' + (k % 26)) : char(x >> 16);
      }
      files.push_back(dir + "/docs/pictures/picture " + std::to_string(i) + ".jpg");
      std::ofstream(files.back(), std::ios::binary) << bytes;
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Shared() {
  // Built on the first call, which both benchmarks make before their timed loop.
  static Fixture f;
  return f;
}

void BM_PackTimeline(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    kvnpack::CPackage pack;
    pack.SetMainFile(f.main.c_str());
    for (const std::string& file : f.files) pack.AddFile(file.c_str());
    if (pack.Pack((f.dir + "/out.kvnz").c_str()) != kvnpack::PACK_OK) state.SkipWithError("packing failed");
  }
  // Only attachments count: 1,000 × 102,400 bytes is 102.4 MB an iteration, without the main
  // file's 50,000 bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_PackTimeline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnpackTimeline(benchmark::State& state) {
  Fixture& f = Shared();
  kvnpack::CPackage pack;
  pack.SetMainFile(f.main.c_str());
  for (const std::string& file : f.files) pack.AddFile(file.c_str());
  // Packed untimed and under its own name, so this benchmark does not need BM_PackTimeline to have
  // run.
  if (pack.Pack((f.dir + "/in.kvnz").c_str()) != kvnpack::PACK_OK) state.SkipWithError("packing failed");
  int round = 0;
  for (auto _ : state) {
    kvnpack::CPackage unpack;
    std::string error;
    // A new folder for each iteration (unpacked0, unpacked1, unpacked2), so no pass writes over
    // the files of the one before.
    const std::string target = f.dir + "/unpacked" + std::to_string(round++);
    if (unpack.UnPack((f.dir + "/in.kvnz").c_str(), target.c_str(), error) != kvnpack::PACK_OK)
      state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_UnpackTimeline)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
