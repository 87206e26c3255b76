// Where an installed game finds its content, and what it says its version is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/install_layout.h"
#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

// Builds an install tree piece by piece in a fresh folder and asks for the content after each
// piece, so it shows which one makes the difference. The lookup goes from the program's path to
// the share folder beside it and wants the scene list there.
TEST(InstallLayout, ContentIsFoundBesideTheGamesFolderOfAnyPrefix) {
  const fs::path prefix = test::freshFolder("install-layout") / "some" / "prefix";
  fs::create_directories(prefix / "games");
  EXPECT_EQ(contentBeside(prefix / "games" / "furrow"), std::nullopt) << "nothing installed yet";
  fs::create_directories(prefix / "share" / "furrow" / "Scenes");
  EXPECT_EQ(contentBeside(prefix / "games" / "furrow"), std::nullopt) << "a folder without the scene list";
  // An empty object will do: the file's presence is what counts here.
  std::ofstream(prefix / "share" / "furrow" / "Scenes" / "build.json") << "{}";
  const auto found = contentBeside(prefix / "games" / "furrow");
  ASSERT_TRUE(found);
  // Both paths are made canonical, so a different spelling of the same folder still matches.
  EXPECT_EQ(fs::canonical(*found), fs::canonical(prefix / "share" / "furrow"));
  EXPECT_EQ(contentBesideExecutable(), std::nullopt) << "the test program runs from the build tree";
}

TEST(InstallLayout, VersionPrintsTheNameAndTheBuildsVersion) {
  const fs::path dir = test::freshFolder("version");
  EXPECT_EQ(test::runFurrow({"--version"}, dir), 0);
  EXPECT_EQ(test::slurp(dir / "stdout.txt"), std::string("furrow ") + FURROW_VERSION + "\n");
}

}  // namespace
