// What a lookup and a whole merge cost, against two ways of merely reading
// the same bytes: splitting them into lines with memchr, and fgets. Compare
// the ratios within one run; the absolute times of these machines are noise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "bench_support.h"
#include "image/config_block.h"
#include "image/fields.h"
#include "merge/merge.h"
#include "textconfig/line_reader.h"
#include "textconfig/reader.h"

namespace {

using bench::Fail;

bool Slurp(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
}

// The generated files live in a folder of their own, removed at exit.
const std::string& ScratchDir() {
  static std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pergolt-bench-XXXXXX";
    return mkdtemp(templ.data()) != nullptr ? templ : std::string();
  }();
  return dir;
}

std::string generated[3];

// A configuration of about `size` bytes: comments, block comments and key
// lines of ordinary lengths, none of them the key that a scan looks for.
// Empty when the file cannot be made.
const std::string& ConfigOfSize(std::size_t size) {
  int slot = size <= 1024 ? 0 : size <= 65536 ? 1 : 2;
  if (!generated[slot].empty() || ScratchDir().empty()) return generated[slot];
  std::string path = ScratchDir() + "/" + std::to_string(size) + ".cfg";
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
  if (out == nullptr) return generated[slot];
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::remove(path.c_str());
    return generated[slot];
  }
  generated[slot] = path;
  return generated[slot];
}

// The path of a generated file, or empty after failing the benchmark.
const std::string& ConfigFor(benchmark::State& state) {
  const std::string& path = ConfigOfSize(static_cast<std::size_t>(state.range(0)));
  if (path.empty()) Fail(state, "cannot write a configuration file of that size");
  return path;
}

// A lookup that finds nothing measures nothing: the example must be there.
bool ExampleReadable(benchmark::State& state) {
  std::FILE* in = std::fopen(PERGOLT_EXAMPLE_CFG, "rb");
  if (in == nullptr) {
    Fail(state, "cannot open " PERGOLT_EXAMPLE_CFG);
    return false;
  }
  std::fclose(in);
  return true;
}

void RemoveGenerated() {
  for (const std::string& path : generated) {
    if (!path.empty()) std::remove(path.c_str());
  }
  if (!ScratchDir().empty()) rmdir(ScratchDir().c_str());
}

// The last key the merge reads, and the first.
constexpr const image::Field& kLastText = image::kFields[image::IndexOfKey("Beacon3Text")];
constexpr const image::Field& kCallsign = image::kFields[image::kCallsignField];

void BM_LookupInExample(benchmark::State& state) {
  if (!ExampleReadable(state)) return;
  char value[image::kValueBufferSize];
  for (auto _ : state) {
    int r = textconfig::GetProfileText("", kLastText.key, "", value, kLastText.lookup_size,
                                       textconfig::Source::File(PERGOLT_EXAMPLE_CFG));
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LookupInExample);

// The example image's block, which each merge starts from afresh.
bool ExampleBlock(benchmark::State& state, image::ConfigBlock& block) {
  std::string image;
  if (!ExampleReadable(state)) return false;
  if (!Slurp(PERGOLT_EXAMPLE_IMG, image) ||
      image.size() < image::kBlockOffset + image::kBlockSize) {
    Fail(state, "cannot read " PERGOLT_EXAMPLE_IMG);
    return false;
  }
  std::memcpy(block.bytes, image.data() + image::kBlockOffset, image::kBlockSize);
  return true;
}

void BM_MergeExample(benchmark::State& state) {
  image::ConfigBlock original;
  if (!ExampleBlock(state, original)) return;
  for (auto _ : state) {
    image::ConfigBlock block = original;
    benchmark::DoNotOptimize(
        merge::MergeConfiguration(textconfig::Source::File(PERGOLT_EXAMPLE_CFG), block, nullptr));
  }
}
BENCHMARK(BM_MergeExample);

// The same merge over the configuration read once into memory.
void BM_MergeExampleFromMemory(benchmark::State& state) {
  image::ConfigBlock original;
  std::string config;
  if (!ExampleBlock(state, original)) return;
  if (!Slurp(PERGOLT_EXAMPLE_CFG, config)) {
    Fail(state, "cannot read " PERGOLT_EXAMPLE_CFG);
    return;
  }
  const auto source = textconfig::Source::Memory(config.data(), config.size());
  for (auto _ : state) {
    image::ConfigBlock block = original;
    benchmark::DoNotOptimize(merge::MergeConfiguration(source, block, nullptr));
  }
}
BENCHMARK(BM_MergeExampleFromMemory);

// A lookup of a key that no line sets reads the whole file.
void BM_ReaderFullScan(benchmark::State& state) {
  const std::string& path = ConfigFor(state);
  if (path.empty()) return;
  char value[image::kValueBufferSize];
  for (auto _ : state) {
    int r = textconfig::GetProfileText("", kCallsign.key, "", value, kCallsign.lookup_size,
                                       textconfig::Source::File(path.c_str()));
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReaderFullScan)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_ReaderFullScanFromMemory(benchmark::State& state) {
  const std::string& path = ConfigFor(state);
  if (path.empty()) return;
  std::string text;
  if (!Slurp(path, text)) {
    Fail(state, "cannot read " + path);
    return;
  }
  const auto source = textconfig::Source::Memory(text.data(), text.size());
  char value[image::kValueBufferSize];
  for (auto _ : state) {
    int r = textconfig::GetProfileText("", kCallsign.key, "", value, kCallsign.lookup_size, source);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReaderFullScanFromMemory)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

void BM_BaselineMemchr(benchmark::State& state) {
  const std::string& path = ConfigFor(state);
  if (path.empty()) return;
  static char buffer[1 << 16];
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
      Fail(state, "cannot open " + path);
      break;
    }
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
  const std::string& path = ConfigFor(state);
  if (path.empty()) return;
  char line[textconfig::kLineBufferSize];
  for (auto _ : state) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) {
      Fail(state, "cannot open " + path);
      break;
    }
    std::size_t lines = 0;
    while (std::fgets(line, sizeof line, in) != nullptr) ++lines;
    std::fclose(in);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BaselineFgets)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::Main(argc, argv);
  RemoveGenerated();
  return status;
}
