// What a lookup and a whole merge cost, against two ways of merely reading
// the same bytes: splitting them into lines with memchr, and fgets. Compare
// the ratios within one run; the absolute times of these machines are noise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "image/config_block.h"
#include "merge/merge.h"
#include "textconfig/reader.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A configuration of about `size` bytes: comments, block comments and key
// lines of ordinary lengths, none of them the key that a scan looks for.
const std::string& ConfigOfSize(std::size_t size) {
  static std::string files[3];
  int slot = size <= 1024 ? 0 : size <= 65536 ? 1 : 2;
  if (!files[slot].empty()) return files[slot];
  std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                     "/pergolt-bench-" + std::to_string(size) + ".cfg";
  std::mt19937 random(size);
  std::string text;
  static const char* const kLines[] = {
      "// a comment line about the settings below\n",
      "Beacon1Path = WIDE1-1,WIDE2-1\n",
      "InfoText = An example digipeater on a hill, with a long text\n",
      "/* a block comment\n   over two lines */\n",
      "Frack = 3 // seconds\n",
      "\n",
      "UnknownSetting = 42\n",
  };
  while (text.size() < size) text += kLines[random() % 7];
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  files[slot] = path;
  return files[slot];
}

void BM_LookupInExample(benchmark::State& state) {
  char value[257];
  for (auto _ : state) {
    int r = textconfig::GetProfileText("", "Beacon3Text", "", value, 70, PERGOLT_EXAMPLE_CFG);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LookupInExample);

void BM_MergeExample(benchmark::State& state) {
  std::string image = Slurp(PERGOLT_EXAMPLE_IMG);
  ConfigBlock original;
  std::memcpy(original.bytes, image.data() + kBlockOffset, kBlockSize);
  for (auto _ : state) {
    ConfigBlock block = original;
    benchmark::DoNotOptimize(MergeConfiguration(PERGOLT_EXAMPLE_CFG, block, nullptr));
  }
}
BENCHMARK(BM_MergeExample);

// A lookup of a key that no line sets reads the whole file.
void BM_ReaderFullScan(benchmark::State& state) {
  const std::string& path = ConfigOfSize(static_cast<std::size_t>(state.range(0)));
  char value[257];
  for (auto _ : state) {
    int r = textconfig::GetProfileText("", "DigipeaterCallsign", "", value, 256, path.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReaderFullScan)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_BaselineMemchr(benchmark::State& state) {
  const std::string& path = ConfigOfSize(static_cast<std::size_t>(state.range(0)));
  static char buffer[1 << 16];
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::size_t lines = 0, got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      for (const char* p = buffer;
           (p = static_cast<const char*>(std::memchr(p, '\n', buffer + got - p))) != nullptr; ++p) {
        ++lines;
      }
    }
    std::fclose(in);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BaselineMemchr)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_BaselineFgets(benchmark::State& state) {
  const std::string& path = ConfigOfSize(static_cast<std::size_t>(state.range(0)));
  char line[256];
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    std::size_t lines = 0;
    while (std::fgets(line, sizeof line, in) != nullptr) ++lines;
    std::fclose(in);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BaselineFgets)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
