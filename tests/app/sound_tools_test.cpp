// The sound tools of the command line: the table of sounds, rendering one to a WAV file, and their
// errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/sound_tools.h"
#include "platform/audio/clip_library.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

/// Captures what a tool writes to a FILE*.
class Output {
 public:
  // tmpfile opens an unnamed file that the system deletes once it is closed, so the destructor's
  // fclose is the whole cleanup.
  Output() : file_(std::tmpfile()) {}
  ~Output() { std::fclose(file_); }
  std::FILE* file() { return file_; }
  // Flushes, then rewinds, because a stream that was written to must be repositioned before it is
  // read. It reads from the start to the end, so a second call returns the whole text again.
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string s;
    // c is an int so that a 0xFF byte stays distinct from EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;)
      s += char(c);
    return s;
  }

 private:
  std::FILE* file_;
};

// The process id keeps test processes running at once out of each other's folders, and remove_all
// clears what an earlier run with the same id left.
fs::path freshFolder(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / ("furrow-sound-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Reads four bytes, lowest first, as WAV stores its numbers: 44 AC 00 00 in hex gives 0xAC44,
// which is 44100. The uint8_t casts stop bytes of 0x80 and above from being sign-extended. The
// caller makes sure that at + 3 is within the string.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
  return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

TEST(SoundTools, ListSoundsPrintsNameKindAndLengthOfEverySound) {
  Output out, err;
  EXPECT_EQ(listSounds(FURROW_TEST_ASSETS, out.file(), err.file()), 0);
  const std::string table = out.text();
  EXPECT_THAT(table, HasSubstr("Name"));
  for (const std::string& name : furrow::ClipLibrary(FURROW_TEST_ASSETS).soundNames())
    EXPECT_THAT(table, HasSubstr(name)) << table;
  // MatchesRegex has to match the entire table, hence the (.|\n)* at both ends; the \n before the
  // name ties it to the start of a row.
  EXPECT_THAT(table, MatchesRegex("(.|\n)*\nButton +SFX +0\\.[0-9]{3} s\n(.|\n)*"));
  EXPECT_THAT(table, MatchesRegex("(.|\n)*\nThemeMusic +Music +[0-9]+\\.[0-9]{3} s \\(loops\\)\n(.|\n)*"));
  EXPECT_EQ(err.text(), "");
}

TEST(SoundTools, RenderSoundWritesAMonoWavOfTheWholeClip) {
  const fs::path wav = freshFolder("render") / "coin.wav";
  Output out, err;
  ASSERT_EQ(renderSound(FURROW_TEST_ASSETS, "CoinPickUp", wav, out.file(), err.file()), 0) << err.text();
  EXPECT_THAT(out.text(), HasSubstr(wav.string()));
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The library's key carries the Sounds/ folder, while the tool takes the bare name.
  const furrow::ClipPtr clip = furrow::ClipLibrary(FURROW_TEST_ASSETS).get("Sounds/CoinPickUp");
  // Stops here on a short file, since the fixed offsets below need the full 44-byte header.
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(read32(bytes, 24), 44100u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  // The data size is in bytes: one channel of two-byte samples.
  EXPECT_EQ(read32(bytes, 40), clip->sampleCount() * 2);
  EXPECT_EQ(bytes.size(), 44 + clip->sampleCount() * 2);
}

TEST(SoundTools, ErrorsSayWhatIsWrongAndFail) {
  const fs::path dir = freshFolder("errors");
  struct Case {
    std::string name;
    fs::path out;
    std::string message;
  };
  const Case cases[] = {
      {"Bark", dir / "a.wav", "no sound named 'Bark'"},
      {"../Shell/Shell", dir / "a.wav", "no sound named '../Shell/Shell'"},
      {"Button", dir / "no-such-folder" / "a.wav", "the WAV file was not written"},
      {"Button", dir, "the WAV file was not written"},  // a folder is in the way
  };
  for (const Case& c : cases) {
    // New captures for each case, so a message from one cannot satisfy the next.
    Output out, err;
    EXPECT_EQ(renderSound(FURROW_TEST_ASSETS, c.name, c.out, out.file(), err.file()), 1) << c.name;
    EXPECT_THAT(err.text(), HasSubstr(c.message)) << c.name;
  }
}

TEST(SoundTools, ABadDefinitionIsReportedWithItsFileAndField) {
  const fs::path assets = freshFolder("bad");
  fs::create_directories(assets / "Sounds");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(assets / "Sounds" / "Good.json")
      << R"({"kind": "SFX", "layers": [{"envelope": {"decay": 0.1}}]})";
  std::ofstream(assets / "Sounds" / "Broken.json")
      << R"({"kind": "SFX", "layers": [{"envelope": {"decay": -2}}]})";
  Output out, err;
  // One bad definition fails the command, yet both sounds are still listed.
  EXPECT_EQ(listSounds(assets, out.file(), err.file()), 1);
  EXPECT_THAT(out.text(), HasSubstr("Good"));
  EXPECT_THAT(out.text(), HasSubstr("Broken"));
  EXPECT_THAT(err.text(), HasSubstr("Broken.json: layers[0].envelope.decay: must be"));

  Output out2, err2;
  EXPECT_EQ(renderSound(assets, "Broken", assets / "b.wav", out2.file(), err2.file()), 1);
  EXPECT_THAT(err2.text(), HasSubstr("Broken.json: layers[0].envelope.decay"));
  EXPECT_FALSE(fs::exists(assets / "b.wav"));
}

}  // namespace
