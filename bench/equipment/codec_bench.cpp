// The inventory codec on the 36-item catalog: encoding, decoding, and both, against the platform's
// binary formatter doing the same with the same object graph (FormatterBench.cs, run under Mono from
// this binary before the benchmarks, so both figures come from one run on the same core).
//
//   furrow_codec_bench [--formatter-rounds=N] [benchmark flags]
//
// N (default 5000) is the number of formatter operations per timed batch; CI passes a tiny one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "equipment/item_catalog.h"
#include "equipment/serializer.h"

namespace {

/// The formatter's encode then decode of the catalog in microseconds, when it could be measured.
double gFormatterUs = 0;
/// What a machine of the studio measured for it, used when Mono is not here.
constexpr double kReferenceFormatterUs = 361;

/// Runs the C# side; false when it is not built or does not answer.
bool measureFormatter(int rounds) {
#if defined(FURROW_FORMATTER_BENCH) && defined(FURROW_MONO)
  const std::string command =
      std::string(FURROW_MONO) + " " + FURROW_FORMATTER_BENCH + " " + std::to_string(rounds) + " 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return false;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, out) != nullptr;
  const int status = ::pclose(out);
  double encode = 0, decode = 0, roundTrip = 0;
  int bytes = 0;
  if (!read || status != 0 ||
      std::sscanf(line, "formatter encode_us %lf decode_us %lf roundtrip_us %lf bytes %d", &encode, &decode,
                  &roundTrip, &bytes) != 4) {
    std::fprintf(stderr, "formatter: no figures (%s)\n", read ? line : "no output");
    return false;
  }
  std::printf("binary formatter under Mono: encode %.1f us, decode %.1f us, encode + decode %.1f us, "
              "round trip %.1f us, %d bytes\n",
              encode, decode, encode + decode, roundTrip, bytes);
  gFormatterUs = roundTrip;  // an encode and then a decode, as our figure is taken
  return true;
#else
  (void)rounds;
  return false;
#endif
}

void BM_EncodeCatalog(benchmark::State& state) {
  const ItemList catalog = MakeItemCatalog();
  for (auto _ : state)
    benchmark::DoNotOptimize(Serializer::Write(catalog));
  state.counters["bytes"] = double(Serializer::Write(catalog).size());
}
BENCHMARK(BM_EncodeCatalog);

void BM_DecodeCatalog(benchmark::State& state) {
  const std::vector<unsigned char> bytes = Serializer::Write(MakeItemCatalog());
  std::string error;
  for (auto _ : state) {
    ItemList list;
    if (!Serializer::Read(bytes, list, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_DecodeCatalog);

/// Encode then decode, as the formatter's figure is taken; "x_formatter" is how many times faster.
void BM_EncodeAndDecodeCatalog(benchmark::State& state) {
  const ItemList catalog = MakeItemCatalog();
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ItemList list;
    if (!Serializer::Read(Serializer::Write(catalog), list, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(list);
  }
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      double(state.iterations());
  const double formatter = gFormatterUs > 0 ? gFormatterUs : kReferenceFormatterUs;
  state.counters["formatter_us"] = formatter;
  state.counters["x_formatter"] = formatter / us;
  state.SetLabel(gFormatterUs > 0 ? "formatter measured in this run" : "formatter not run: reference figure");
}
BENCHMARK(BM_EncodeAndDecodeCatalog);

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5000;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--formatter-rounds=", 19) == 0)
      rounds = std::max(1, std::atoi(argv[i] + 19));
    else
      args.push_back(argv[i]);
  }
  if (!measureFormatter(rounds))
    std::printf("binary formatter not measured (Mono or the C# side missing): using %.0f us\n",
                kReferenceFormatterUs);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
