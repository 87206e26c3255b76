// The item pictures: every catalog item and rarity frame has a picture the sprite library finds, the
// pictures fit the look the inventory needs, and painting them again gives the same files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "equipment/item.h"
#include "equipment/item_catalog.h"
#include "platform/core/log.h"
#include "platform/render/sprite_library.h"
#include "tools/icons/item_pictures.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file differs from one with
// content instead of raising an error.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// A fresh folder under the test's temporary directory, removed afterwards.
class IconFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests that run at the same time out of each other's
    // folders. Removing the folder first clears what an aborted run with the same id may have
    // left.
    root_ = fs::temp_directory_path() /
            ("furrow-icons-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

/// The pictures as this build paints them, drawn once for the whole test program.
const std::vector<icons::Picture>& painted() {
  // The lambda runs on the first call only, so a painting error is reported in whichever test asks
  // first. EXPECT does not stop it, and the pictures painted up to the error are still returned.
  static const std::vector<icons::Picture> pictures = [] {
    std::vector<icons::Picture> out;
    std::string error;
    EXPECT_TRUE(icons::drawAllPictures(out, &error)) << error;
    return out;
  }();
  return pictures;
}

// Runs the tool through the shell and returns its exit code, taken out of the wait status that
// system() gives. `args` is pasted in unquoted, so a space separates arguments: "one two" reaches
// the tool as two.
int runTool(const std::string& args, std::string* err = nullptr) {
  const fs::path errFile = fs::temp_directory_path() / "furrow-icons-stderr.txt";
  const int rc =
      std::system((std::string(FURROW_ICONS_BINARY) + " " + args + " 2> " + errFile.string()).c_str());
  if (err) *err = readBytes(errFile);
  return WEXITSTATUS(rc);
}

TEST(ItemPictures, EveryCatalogItemAndFrameIsFoundInTheGameAssets) {
  furrow::Log log;
  log.setConsoleLevel(furrow::LogLevel::Error);
  // The capture is set up before the library, so messages logged while the sprites load count in
  // the last check too.
  furrow::LogCapture capture(log);
  furrow::SpriteLibrary sprites(FURROW_TEST_ASSETS, log);
  for (const auto& item : MakeItemCatalog()) {
    const furrow::Sprite* s = sprites.find(item->sprite);
    ASSERT_NE(s, nullptr) << item->sprite;
    EXPECT_EQ(s->size(), furrow::Vec2(128.f)) << item->sprite;
    ASSERT_NE(sprites.find(item->border), nullptr) << item->border;
  }
  for (int rarity = Item::kNormal; rarity <= Item::kSSR; ++rarity)
    EXPECT_NE(sprites.find(Item::FramePath(rarity)), nullptr) << rarity;
  const furrow::TextureAtlas* atlas = sprites.atlas("Sprites/Items");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->pages().size(), 1u) << "the inventory draws its slots from one atlas page";
  // The streamed front() is evaluated only when the check fails, and then there is at least one
  // line.
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
}

TEST(ItemPictures, CommittedFilesAreWhatTheGeneratorPaints) {
  const std::vector<icons::Picture>& pictures = painted();
  EXPECT_EQ(pictures.size(), 20u) << "16 item names and 4 frames";
  for (const icons::Picture& p : pictures) {
    furrow::Image onDisk;
    std::string error;
    ASSERT_TRUE(
        furrow::loadPng(fs::path(FURROW_TEST_ASSETS) / "Sprites/Items" / (p.name + ".png"), onDisk, &error))
        << error << " (run furrow-icons)";
    // Equal sizes must hold before the loop, which uses one index for both buffers.
    ASSERT_EQ(onDisk.pixels.size(), p.image.pixels.size()) << p.name;
    // Another compiler may round a few edge samples differently; a stale picture differs widely.
    int differing = 0;
    // Steps over pixels of four bytes, and the break counts a pixel once however many channels are
    // off. Red and green both off by 3 make one differing pixel; a channel off by 2 makes none. Up
    // to 64 of the 128 x 128 = 16384 pixels may differ.
    for (std::size_t i = 0; i < onDisk.pixels.size(); i += 4)
      for (std::size_t k = 0; k < 4; ++k)
        if (std::abs(int(onDisk.pixels[i + k]) - int(p.image.pixels[i + k])) > 2) {
          ++differing;
          break;
        }
    EXPECT_LE(differing, 64) << p.name << " is stale: run furrow-icons";
  }
}

// Frames and icons share a slot: the frame's border is the outer 10 pixels, the icon keeps out of it
// and the frame keeps out of the square inside it.
TEST(ItemPictures, IconsAndFramesKeepToTheirPartOfTheSlot) {
  const std::vector<icons::Picture>& pictures = painted();
  for (const icons::Picture& p : pictures) {
    ASSERT_EQ(p.image.width, icons::kPictureSize);
    ASSERT_EQ(p.image.height, icons::kPictureSize);
    int solid = 0, inBorder = 0, inCentre = 0;
    for (int y = 0; y < p.image.height; ++y)
      for (int x = 0; x < p.image.width; ++x) {
        const int a = p.image.at(x, y)[3];
        const bool border = x < 10 || x >= 118 || y < 10 || y >= 118;
        // The comparisons add 0 or 1 per pixel. Solid means more than about half opaque, while the
        // two zone counts take even the faintest trace of paint.
        solid += a > 128;
        inBorder += border && a > 0;
        // The centre is the 96 x 96 square from 16 to 111. Pixels between it and the 10-pixel
        // border are in neither zone, which leaves room for ornaments: a corner diamond centred on
        // (10, 10) reaches 17 along one axis, but never on both at once.
        inCentre += a > 0 && x >= 16 && x < 112 && y >= 16 && y < 112;
      }
    // Frames are told from icons by file stem alone, so a renamed or added frame must be entered
    // here or it is held to the icon rules.
    const bool frame = p.name == "N" || p.name == "R" || p.name == "SR" || p.name == "SSR";
    if (frame) {
      EXPECT_EQ(inCentre, 0) << p.name << ": the icon must show through the frame";
      EXPECT_GT(solid, 3000) << p.name << ": a border all round";
      EXPECT_EQ(p.image.at(0, 0)[3], 0) << p.name << ": rounded corners";
    } else {
      EXPECT_EQ(inBorder, 0) << p.name << ": the frame would hide part of the icon";
      EXPECT_GT(solid, 1200) << p.name << ": too little drawn to read on a phone";
    }
  }
}

TEST_F(IconFolder, ToolWritesTheSameBytesEveryTime) {
  const fs::path a = root_ / "a", b = root_ / "b";
  ASSERT_EQ(runTool(a.string()), 0);
  ASSERT_EQ(runTool(b.string()), 0);
  int files = 0;
  // Walks the first folder and looks up each name in the second. The count below is needed because
  // an empty folder would pass this loop without comparing anything.
  for (const auto& f : fs::directory_iterator(a)) {
    ++files;
    EXPECT_EQ(readBytes(f.path()), readBytes(b / f.path().filename())) << f.path().filename();
  }
  EXPECT_EQ(files, 20);
  EXPECT_TRUE(fs::exists(a / "American Shepherd Dog.png")) << "file names keep the item's spaces";
}

// Three refusals share exit code 2, so the message tells them apart: a path that is a regular
// file, a folder whose parent is missing (only the last level is ever created), and one argument
// too many.
TEST_F(IconFolder, ToolRefusesAFolderItCannotUse) {
  std::ofstream(root_ / "file") << "x";
  std::string err;
  EXPECT_EQ(runTool((root_ / "file").string(), &err), 2);
  EXPECT_NE(err.find("is not a folder"), std::string::npos) << err;
  EXPECT_EQ(runTool((root_ / "missing" / "deeper").string(), &err), 2);
  EXPECT_NE(err.find("cannot create the folder"), std::string::npos) << err;
  EXPECT_EQ(runTool("one two", &err), 2);
  EXPECT_NE(err.find("usage"), std::string::npos) << err;
}

}  // namespace
