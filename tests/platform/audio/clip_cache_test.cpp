// Music kept on disk between runs: a kept clip is sample for sample what synthesis makes, and one that
// does not fit (another game version, another definition text, a damaged or cut file) is made afresh.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/audio/clip_cache.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/synthesizer.h"
#include "platform/storage/atomic_file.h"
#include "support/platform_world.h"

namespace fs = std::filesystem;

namespace {

// Fetches one tune through a ClipLibrary with a disk cache and also synthesises it directly, then
// compares the two clips sample by sample. The fixture gives each test a private assets folder and
// a cache path beside it. theme() builds a new library and cache object on each call, so whatever
// it reuses must come from disk. The inode of the kept file shows whether that file was used or
// replaced, so tests take fileId() before and after theme().
constexpr const char* kTheme = "Sounds/Tune";

class ClipCacheTest : public ::testing::Test {
 public:
  // The process id keeps test processes that run side by side out of each other's folders, and
  // remove_all clears what an earlier process with the same id left. Only assets is created here,
  // so the cache folder does not exist until something makes it.
  ClipCacheTest() : dir(fs::temp_directory_path() / ("furrow-clip-cache-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(assets / "Sounds");
    fs::copy_file(test::platformFixtures() / "Sounds/Tune.json", assets / "Sounds/Tune.json");
  }
  ~ClipCacheTest() override { fs::remove_all(dir); }

  /// The theme as a game of `version` gets it, through the cache.
  furrow::ClipPtr theme(const std::string& version = "1.0") {
    furrow::ClipLibrary library(assets);
    library.useCache(std::make_shared<furrow::ClipCache>(cache, version));
    return library.get(kTheme);
  }
  /// The theme synthesised from the definition as it stands, without any cache.
  furrow::ClipPtr synthesised() {
    std::vector<std::string> errors;
    return furrow::synthesize(*furrow::loadSoundDefinition(assets, kTheme, errors), kTheme);
  }
  /// The file's identity: a kept clip that is used is not written again.
  ino_t fileId() {
    // Gives 0 when there is no kept file. Comparing ids detects a rewrite only if the rewrite puts
    // a new file in place of the old one, as writing into the same file would keep its inode.
    struct stat st {};
    return ::stat(keptFile().c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // The '/' of the clip name becomes '-' in the file name. The damage cases open this path
  // directly, so it must follow the cache's naming.
  fs::path keptFile() const { return cache / "Sounds-Tune.clip"; }

  // Must stay declared before assets and cache, whose initialisers read it.
  fs::path dir;
  fs::path assets = dir / "assets";
  fs::path cache = dir / "cache";
};

// The ASSERT leaves only this helper, so a calling test carries on after a null clip. Samples must
// be equal exactly, without a tolerance, and EXPECT_TRUE on the comparison keeps the sample values
// out of the failure text.
void expectSameClip(const furrow::ClipPtr& want, const furrow::ClipPtr& got, const std::string& why) {
  ASSERT_NE(got, nullptr) << why;
  EXPECT_EQ(got->name(), want->name()) << why;
  EXPECT_EQ(got->sampleRate(), want->sampleRate()) << why;
  EXPECT_EQ(got->loopable(), want->loopable()) << why;
  EXPECT_TRUE(got->allSamples() == want->allSamples()) << why << ": the samples differ";
}

TEST_F(ClipCacheTest, AKeptTuneIsSampleForSampleWhatSynthesisMakes) {
  const furrow::ClipPtr fresh = synthesised();
  expectSameClip(fresh, theme(), "made the first time");
  const ino_t kept = fileId();
  // Without this check two failed look-ups would compare as 0 == 0 below, and the test would pass
  // with nothing kept.
  ASSERT_NE(kept, 0u) << "the tune is kept";
  expectSameClip(fresh, theme(), "taken from the cache");
  EXPECT_EQ(fileId(), kept) << "a kept tune that fits is used, not made again";
}

TEST_F(ClipCacheTest, AKeptTuneThatDoesNotFitIsMadeAfreshAndKeptAgain) {
  const auto replaceByte = [](const fs::path& file, std::size_t at, char value) {
    // Opening for both reading and writing keeps the rest of the file; with out alone it would be
    // cut to nothing first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f.put(value);
  };
  struct Case {
    const char* name;
    std::string version;
    std::function<void(ClipCacheTest&)> change;
  };
  const Case cases[] = {
      {"another game version", "1.1", [](ClipCacheTest&) {}},
      {"another definition text", "1.0",
       [](ClipCacheTest& t) {
         std::string text;
         furrow::readWholeFile(t.assets / "Sounds/Tune.json", text);
         // Both strings are 12 characters long, so the definition keeps its size and only its
         // content differs. If the fixture no longer holds this text, find gives npos and replace
         // throws, so the case cannot pass unchanged.
         text.replace(text.find("\"tempo\": 120"), 12, "\"tempo\": 112");
         std::ofstream(t.assets / "Sounds/Tune.json", std::ios::binary) << text;
       }},
      {"a damaged sample", "1.0", [&](ClipCacheTest& t) { replaceByte(t.keptFile(), fs::file_size(t.keptFile()) / 2, 0x55); }},
      {"a damaged header", "1.0", [&](ClipCacheTest& t) { replaceByte(t.keptFile(), 3, 'X'); }},
      {"a cut file", "1.0", [](ClipCacheTest& t) { fs::resize_file(t.keptFile(), fs::file_size(t.keptFile()) / 2); }},
      {"a longer file", "1.0", [](ClipCacheTest& t) { std::ofstream(t.keptFile(), std::ios::app) << "more"; }},
  };
  for (const Case& c : cases) {
    // Uses version "1.0", so after the first case it also replaces the file that was kept for
    // "1.1".
    theme();  // a good kept tune to start from
    c.change(*this);
    // Taken after the change and before the next fetch, so a different id can only come from that
    // fetch.
    const ino_t before = fileId();
    // The expected clip is synthesised anew for each case, because the tempo edited in the second
    // case stays in the file for the cases after it.
    expectSameClip(synthesised(), theme(c.version), c.name);
    EXPECT_NE(fileId(), before) << c.name << ": the tune is kept again";
    const ino_t again = fileId();
    theme(c.version);
    EXPECT_EQ(fileId(), again) << c.name << ": and then used";
  }
}

TEST_F(ClipCacheTest, ATuneMadeInTheBackgroundIsReadyLaterAsTheSameSamplesAndIsKept) {
  const furrow::ClipPtr fresh = synthesised();
  {
    furrow::ClipLibrary library(assets);
    library.useCache(std::make_shared<furrow::ClipCache>(cache, "1.0"));
    library.makeMusicInBackground(true);
    const furrow::ClipPtr made = library.get(kTheme);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sampleCount(), fresh->sampleCount()) << "its length is known at once";
    EXPECT_EQ(library.get(kTheme), made) << "made once";
    // Polls for at most 1000 times 10 ms, about ten seconds, so a making that never ends fails the
    // ASSERT below instead of hanging the test.
    for (int i = 0; i < 1000 && !made->samplesReady(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(made->samplesReady());
    expectSameClip(fresh, made, "made in the background");
  }  // the library waits for the file to be written
  const ino_t kept = fileId();
  ASSERT_NE(kept, 0u) << "the tune is kept";
  expectSameClip(fresh, theme(), "taken from the cache");

  // A library that goes while its tune is being made stops the making and keeps nothing half made.
  fs::remove(keptFile());
  {
    furrow::ClipLibrary library(assets);
    library.useCache(std::make_shared<furrow::ClipCache>(cache, "1.0"));
    library.makeMusicInBackground(true);
    library.get(kTheme);
  }
  // The tune may or may not be finished before the library goes, so a missing file is accepted as
  // well as a present one.
  if (fileId() != 0) expectSameClip(fresh, theme(), "a kept tune is whole");
}

TEST_F(ClipCacheTest, ACacheFolderThatCannotBeWrittenOnlyMeansNoCache) {
  // An ordinary file at the cache path means no folder can be made there and no clip can be opened
  // below it, yet the tune must still come out right.
  std::ofstream(cache) << "a file where the folder should be";
  expectSameClip(synthesised(), theme(), "without a cache");
  furrow::ClipLibrary library(assets);
  library.useCache(std::make_shared<furrow::ClipCache>(fs::path(), "1.0"));
  expectSameClip(synthesised(), library.get(kTheme), "with no cache folder at all");
}

}  // namespace
