// Atomic replacement of files: the new bytes or the old file, never a mix, and no leftovers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/atomic_file.h"
#include "platform/storage/data_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs file replacement against a real temporary folder, and the data folder choice against the
// process environment. Each file test starts from an empty folder of its own, so counting
// directory entries afterwards reveals any temporary file left behind.
fs::path freshFolder(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / ("furrow-af-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The span only views the string's memory. A temporary argument is fine inside a call, since it
// lives until the full expression ends, but the span must not be kept longer.
std::span<const unsigned char> bytes(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  const fs::path dir = freshFolder("replace");
  const fs::path file = dir / "InventoryOwnedFile.txt";
  // The second content is much shorter, so overwriting in place without truncating would leave a
  // tail of the first.
  const std::string first(100000, 'a'), second = "short";
  ASSERT_TRUE(furrow::replaceFileAtomically(file, bytes(first)));
  ASSERT_TRUE(furrow::replaceFileAtomically(file, bytes(second)));
  std::string read;
  ASSERT_TRUE(furrow::readWholeFile(file, read));
  EXPECT_EQ(read, second);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(AtomicFile, AFailedReplaceKeepsWhatWasThere) {
  const fs::path dir = freshFolder("fail");
  // The target is a folder with something in it: the rename must fail and leave it as it was.
  fs::create_directories(dir / "target" / "keep");
  std::string error;
  EXPECT_FALSE(furrow::replaceFileAtomically(dir / "target", bytes("new"), &error));
  EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "target" / "keep"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";

  EXPECT_FALSE(furrow::replaceFileAtomically(dir / "missing-folder" / "f", bytes("x"), &error));
  std::string content;
  EXPECT_FALSE(furrow::readWholeFile(dir / "nothing", content, &error));
}

TEST(DataFolder, OverrideThenXdgThenHome) {
  // An explicit override is returned unchanged, whereas the environment paths get a furrow folder
  // appended.
  EXPECT_EQ(furrow::defaultDataFolder(fs::path("/tmp/x")), fs::path("/tmp/x"));
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because changing the variable may invalidate the pointer from getenv.
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(furrow::defaultDataFolder(), fs::path("/data/xdg/furrow"));
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(furrow::defaultDataFolder(), fs::path(std::getenv("HOME")) / ".local/share/furrow");
  if (oldXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
