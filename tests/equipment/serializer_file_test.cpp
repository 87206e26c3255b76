// The inventory files on disk: missing, empty, damaged and foreign files, the copy kept of a damaged
// file, and saves that fail or are killed halfway.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "equipment/item_catalog.h"
#include "equipment/serializer.h"
#include "item_lists.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

class SerializerFile : public ::testing::Test {
 protected:
  SerializerFile() : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    log.setConsoleLevel(furrow::LogLevel::Error);
  }
  fs::path file() const { return folder / "InventoryOwnedFile.txt"; }
  fs::path damaged() const { return folder / "InventoryOwnedFile.txt.damaged"; }

  test::ScratchFolder folder;
  furrow::Log log;
  // Attached to log, so it must stay declared after it; it is then also destroyed first.
  furrow::LogCapture captured{log};
};

TEST_F(SerializerFile, MissingAndEmptyFilesAreEmptyListsWithoutALogLine) {
  EXPECT_TRUE(Serializer::Load(file(), log).empty());
  test::writeFile(file(), "");
  EXPECT_TRUE(Serializer::Load(file(), log).empty());
  EXPECT_TRUE(captured.lines().empty());
  EXPECT_EQ(folder.files(), std::vector<std::string>{"InventoryOwnedFile.txt"}) << "loading creates nothing";
}

TEST_F(SerializerFile, ADamagedOrForeignFileIsAnEmptyListALogLineAndLeftAlone) {
  const std::vector<unsigned char> good = Serializer::Write(MakeItemCatalog());
  const std::string truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
  // Each case pairs the content with a fragment of the reason expected. The catalog cut in half
  // starts as a proper stream and fails at some byte further on, the picture header and the JSON
  // text are refused as no stream at all, and the last is a single byte over the size limit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {truncated, "at byte"},
      {"\x89PNG\r\n\x1a\n", "not a binary stream"},
      {"[{\"name\": \"Sickle\"}]", "not a binary stream"},
      {std::string(Serializer::kMaxFileBytes + 1, '\0'), "larger"},
  };
  for (const auto& [content, reason] : cases) {
    test::writeFile(file(), content);
    // Emptied for each case, so the count below covers this one load and shows that it logs
    // exactly one line.
    captured.clear();
    EXPECT_TRUE(Serializer::Load(file(), log).empty());
    ASSERT_EQ(captured.lines().size(), 1u) << reason;
    EXPECT_NE(captured.lines()[0].find(file().string()), std::string::npos) << captured.lines()[0];
    EXPECT_NE(captured.lines()[0].find(reason), std::string::npos) << captured.lines()[0];
    EXPECT_EQ(test::readFile(file()), content) << "the file is left as it was";
    ItemList out;
    std::string error;
    // TryLoad takes no log: it returns false and hands the same reason back in error, where Load
    // logs it and gives an empty list.
    EXPECT_FALSE(Serializer::TryLoad(file(), out, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_TRUE(Serializer::Load(file(), log).empty());
  EXPECT_TRUE(captured.contains("not a file"));
}

TEST_F(SerializerFile, SavingOverADamagedFileKeepsItBesideNumbered) {
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end and leave the file empty. It counts 3 control bytes and 25 characters.
  const std::string garbage("\x00\x01\x02 half of somebody's items", 28);
  test::writeFile(file(), garbage);
  ASSERT_TRUE(Serializer::Load(file(), log).empty());

  const ItemList catalog = MakeItemCatalog();
  const ItemList first = {catalog[0], catalog[35]};
  ASSERT_TRUE(Serializer::Save(file(), first, log));
  EXPECT_EQ(test::readFile(damaged()), garbage);
  EXPECT_TRUE(captured.contains("kept the damaged file"));
  EXPECT_TRUE(test::sameList(first, Serializer::Load(file(), log)));

  // Later saves over a good file replace it and keep nothing more.
  ASSERT_TRUE(Serializer::Save(file(), {catalog[4]}, log));
  EXPECT_EQ(test::readFile(damaged()), garbage);
  EXPECT_EQ(folder.files(),
            (std::vector<std::string>{"InventoryOwnedFile.txt", "InventoryOwnedFile.txt.damaged"}));
  EXPECT_TRUE(test::sameList({catalog[4]}, Serializer::Load(file(), log)));

  // A second damaged file goes beside the first, never over it.
  test::writeFile(file(), "damaged again");
  // No Load comes before this save, so Save itself must look at the existing file and find it
  // damaged. The name ending in .damaged is already taken, so the copy gets .1 added.
  ASSERT_TRUE(Serializer::Save(file(), first, log));
  EXPECT_EQ(test::readFile(damaged()), garbage);
  EXPECT_EQ(test::readFile(folder / "InventoryOwnedFile.txt.damaged.1"), "damaged again");
}

// A file that cannot be read may hold good items: a save never replaces it or moves it.
TEST_F(SerializerFile, SomethingThatIsNotAFileIsNeverReplaced) {
  const ItemList catalog = MakeItemCatalog();
  fs::create_directory(file());  // not a file at all
  // Unlike a damaged file, which is moved aside and replaced, something that cannot be read makes
  // the save fail and stays where it is.
  EXPECT_FALSE(Serializer::Save(file(), catalog, log));
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(captured.contains("cannot be read"));
}

TEST_F(SerializerFile, AFileWithoutPermissionIsNeverReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, where file permissions stop nothing";
  const ItemList catalog = MakeItemCatalog();
  ASSERT_TRUE(Serializer::Save(file(), {catalog[3]}, log));
  const std::string before = test::readFile(file());
  fs::permissions(file(), fs::perms::none);
  EXPECT_FALSE(Serializer::Save(file(), catalog, log));
  std::string error;
  EXPECT_FALSE(Serializer::CheckAtLaunch(file(), log, error));
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  // Access has to come back before the comparison, since readFile returns an empty string for a
  // file it cannot open.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(test::readFile(file()), before);
  // No .damaged file may appear: being unreadable does not count as being damaged.
  EXPECT_EQ(folder.files(), std::vector<std::string>{"InventoryOwnedFile.txt"});
}

TEST_F(SerializerFile, AGoodFileIsReplacedWithoutACopy) {
  const ItemList catalog = MakeItemCatalog();
  ASSERT_TRUE(Serializer::Save(file(), catalog, log));
  // An empty list is a valid thing to save. It replaces the catalog like any other list, with no
  // copy kept and nothing logged.
  ASSERT_TRUE(Serializer::Save(file(), {}, log));
  EXPECT_TRUE(Serializer::Load(file(), log).empty());
  EXPECT_EQ(folder.files(), std::vector<std::string>{"InventoryOwnedFile.txt"});
  EXPECT_TRUE(captured.lines().empty());
}

TEST_F(SerializerFile, AFullDiskLeavesThePreviousFileAsItWas) {
  const ItemList catalog = MakeItemCatalog();
  const ItemList before = {catalog[1], catalog[2]};
  ASSERT_TRUE(Serializer::Save(file(), before, log));
  const std::string bytesBefore = test::readFile(file());

  // No file may grow beyond 1000 bytes: the new one (the whole catalog) does not fit.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards without special rights.
  small.rlim_cur = 1000;
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that Save can report.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here and checked once the limit and the signal handler are back, so
  // that neither stays changed for the test's own output or for later tests.
  const bool saved = Serializer::Save(file(), catalog, log);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_TRUE(captured.contains("cannot save"));
  EXPECT_EQ(test::readFile(file()), bytesBefore);
  EXPECT_EQ(folder.files(), std::vector<std::string>{"InventoryOwnedFile.txt"})
      << "no temporary file is left";
}

TEST_F(SerializerFile, ASaveIntoAMissingFolderFailsWithALogLine) {
  // Save does not create the missing parent folder; it reports the failure instead.
  EXPECT_FALSE(Serializer::Save(folder / "gone" / "InventoryOwnedFile.txt", MakeItemCatalog(), log));
  EXPECT_TRUE(captured.contains("cannot save"));
}

TEST_F(SerializerFile, ASaveKilledHalfwayLeavesTheOldListOrTheNew) {
  const ItemList small = MakeItemCatalog();
  ItemList large;
  // 3000 separate records with 40 characters of description each come to well over 100 KB, which
  // makes a kill in the middle of a write more likely. Taking i % 4 keeps the rarities within 0 to
  // 3.
  for (int i = 0; i < 3000; ++i)
    large.push_back(test::item("Sickle " + std::to_string(i), i % 4, std::string(40, 'd')));
  ASSERT_TRUE(Serializer::Save(file(), small, log));
  for (int round = 0; round < 8; ++round) {
    // The child saves the two lists in turn without end until it is killed. Each round goes on
    // from whatever file the round before left behind.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      furrow::Log quiet;
      quiet.setConsoleLevel(furrow::LogLevel::Error);
      // Must never be left: a child that returned from the test would run the fixture's destructor
      // and remove the folder the parent is still using.
      for (;;) {
        Serializer::Save(file(), large, quiet);
        Serializer::Save(file(), small, quiet);
      }
    }
    // The wait grows from 3 ms in round 0 to 38 ms in round 7, so the kills fall at different
    // points of the saving.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 5 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ItemList now;
    std::string error;
    // The child has been waited for, so nothing writes any more. TryLoad is used because Load
    // would turn a broken file into an empty list and hide the reason from the failure message.
    ASSERT_TRUE(Serializer::TryLoad(file(), now, error)) << "round " << round << ": " << error;
    // The size tells which list was saved last, as the catalog is far shorter than 3000 items; the
    // contents must then match that list in full.
    EXPECT_TRUE(now.size() == small.size() ? test::sameList(small, now) : test::sameList(large, now))
        << round;
    // A copy here would mean that one of the child's saves had found a broken file in place.
    EXPECT_FALSE(fs::exists(damaged()));
  }
}

}  // namespace
