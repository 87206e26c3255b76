// The inventory files against the platform's real binary formatter (mono): it must read what we write,
// we must read what it writes, and for the same list both write the same bytes. The small C# program
// in interop/ is built with mcs into the build folder on first use.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "equipment/item_catalog.h"
#include "equipment/serializer.h"
#include "item_lists.h"
#include "platform/core/log.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that mono and mcs
// run with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Searches the PATH folders in order, as a shell does, and returns the first match. The full path
// matters because posix_spawn does not search PATH itself.
std::optional<fs::path> findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry stands for the current folder, so ":/usr/bin" looks in "." first.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

/// Runs a program with standard input from `in` and output to `out` and `err`; its exit code, or -1.
int runProgram(const std::vector<std::string>& args, const fs::path& in, const fs::path& out,
               const fs::path& err) {
  // These actions take effect in the child, so the test's own standard streams stay as they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no input file the program reads end-of-file from /dev/null instead of waiting on the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Holds pointers into the strings of args, which outlive the call. The array must end with a
  // null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, not -1. There is no child to wait for in that case.
  if (spawned != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A program ended by a signal has no exit code, so it is reported as -1, like one that could not
  // be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The C# side: GameData.exe, built once per build folder (concurrent test processes each build into
/// a folder of their own and rename the result into place, which is atomic).
class Formatter {
 public:
  /// The formatter, or nullptr with `why` set when mono or mcs is not installed (or fails to build).
  static const Formatter* get(std::string& why) {
    // The static locals are set up once per process, so a build is tried once and a failure is
    // remembered for later tests. The text comes first because build() writes into it while the
    // formatter is being initialised.
    static std::string problem;
    static const std::optional<Formatter> formatter = build(problem);
    why = problem;
    return formatter ? &*formatter : nullptr;
  }

  /// Runs GameData.exe with `args`; stdout comes back in `out`. Fails the test on a non-zero exit.
  ::testing::AssertionResult run(const std::vector<std::string>& args, const fs::path& stdinFile,
                                 std::string& out, const test::ScratchFolder& scratch) const {
    // mono is the program that is started, and the exe is its first argument. The caller's
    // arguments follow, so args[0] is the command and must be present for the failure message.
    std::vector<std::string> all = {mono_.string(), exe_.string()};
    all.insert(all.end(), args.begin(), args.end());
    const int code = runProgram(all, stdinFile, scratch / "stdout", scratch / "stderr");
    // Read before the exit code is checked, so the caller gets the output of a failed run too.
    out = test::readFile(scratch / "stdout");
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "GameData.exe " << args[0] << " exited with " << code << ": "
                                         << test::readFile(scratch / "stderr");
  }

 private:
  static std::optional<Formatter> build(std::string& why) {
    const auto mono = findProgram("mono");
    const auto mcs = findProgram("mcs");
    if (!mono || !mcs) {
      why = "needs mono and mcs (Debian package mono-devel) to compare with the real binary formatter";
      return std::nullopt;
    }
    const fs::path source = FURROW_INTEROP_SOURCE;
    const fs::path folder = FURROW_INTEROP_DIR;
    const fs::path exe = folder / "GameData.exe";
    // With an error code these calls do not throw. A folder that could not be created shows up as
    // a failed mcs run instead.
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Builds when the exe is absent or older than its source, so an edit to the C# program takes
    // effect at the next run.
    if (!fs::exists(exe) || fs::last_write_time(exe, ec) < fs::last_write_time(source, ec)) {
      // The process id keeps two test processes from writing the same exe. The folder lies inside
      // the final one, so the rename stays within it.
      const fs::path own = folder / ("build-" + std::to_string(::getpid()));
      fs::create_directories(own, ec);
      const int code = runProgram({mcs->string(), "-out:" + (own / "GameData.exe").string(), source.string()},
                                  {}, own / "mcs.out", own / "mcs.err");
      if (code != 0) {
        why = "mcs could not build " + source.string() + ": " + test::readFile(own / "mcs.out") +
              test::readFile(own / "mcs.err");
        return std::nullopt;
      }
      fs::rename(own / "GameData.exe", exe, ec);
      fs::remove_all(own, ec);
    }
    Formatter f;
    f.mono_ = *mono;
    f.exe_ = exe;
    return f;
  }

  fs::path mono_, exe_;
};

// --- the line format GameData.exe reads and prints (see interop/GameData.cs) ---

std::string hexText(const std::string& s) {
  // The leading "s" keeps an empty text visible as a token of its own, and hex digits contain no
  // spaces, so the line can be split with >>. "Sc" becomes "s5363".
  static const char* digits = "0123456789abcdef";
  std::string out = "s";
  // Bytes must be unsigned here: with a signed char, a UTF-8 byte above 127 would give a negative
  // index into the digits.
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string unhexText(const std::string& token) {
  if (token == "~") return {};  // null reads as empty in the game
  std::string out;
  // Starts after the "s" and takes two digits at a time: "s5363" yields 53 at index 1 and 63 at
  // index 3.
  for (std::size_t i = 1; i + 1 < token.size(); i += 2)
    out += char(std::stoi(token.substr(i, 2), nullptr, 16));
  return out;
}

std::string describe(const ItemList& list) {
  std::ostringstream out;
  // Gives a number per entry, the same for entries that are one shared record. It is written as
  // the id, so the sharing survives the text form.
  const std::vector<std::size_t> first = test::sharing(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Item& it = *list[i];
    // The order of the fields must match the reads in parseDump() and the C# program, since the
    // columns have no names.
    out << "item " << first[i] << " " << hexText(it.name) << " " << it.rarity << " " << it.level << " "
        << it.power << " " << it.health << " " << it.petPower << " " << it.firerate << " "
        << hexText(it.description) << " " << it.equipmentType << " " << it.count << "\n";
  }
  return out.str();
}

// The sizes start at -1, so output without a "list" line cannot pass for an empty list.
struct Dumped {
  long size = -1;
  long capacity = -1;
  ItemList list;
};

Dumped parseDump(const std::string& text) {
  Dumped d;
  std::istringstream in(text);
  std::string word;
  // Maps an id to the record first read under it, which lets repeated ids become one shared object
  // again.
  std::map<long, std::shared_ptr<Item>> records;
  while (in >> word) {
    // A "list" line carries the size and the capacity. Other lines are taken as items, whose
    // leading word has been consumed by the loop.
    if (word == "list") {
      in >> d.size >> d.capacity;
      continue;
    }
    long id = 0;
    std::string name, description;
    auto it = std::make_shared<Item>();
    in >> id >> name >> it->rarity >> it->level >> it->power >> it->health >> it->petPower >> it->firerate >>
        description >> it->equipmentType >> it->count;
    it->name = unhexText(name);
    it->description = unhexText(description);
    // emplace keeps the existing record when the id is already known, so the entry points to the
    // first object and the one just parsed is dropped.
    d.list.push_back(records.emplace(id, it).first->second);
  }
  return d;
}

// Follows the growth of a .NET List filled by adding: 0 when empty, then 4, doubling as needed. 5
// entries give 8, and 600 give 1024.
long capacityFor(std::size_t n) {
  long c = n == 0 ? 0 : 4;
  while (c < long(n))
    c *= 2;
  return c;
}

std::vector<std::pair<std::string, ItemList>> cases() {
  const ItemList catalog = MakeItemCatalog();
  ItemList many;
  // Steps through the catalog by five and wraps round, so later entries can point to records
  // already in the list.
  for (int i = 0; i < 600; ++i)
    many.push_back(catalog[std::size_t(i * 5) % catalog.size()]);
  auto accents =
      test::item("Épée de l’aube — 火の剣 🐉", 3, "Forgée à la main, ça coûte cher: ½ € ✓", Item::kWeapon);
  // The texts are long enough for length prefixes of several bytes: at seven bits a byte, 200
  // needs two, and 20002 (the ß is two bytes in UTF-8) needs three.
  auto longText = test::item(std::string(200, 'n'), 1, std::string(20000, 'd') + "ß", Item::kShield, 70);
  auto blank = test::item("", 2, "", Item::kSecondPet, 0);
  blank->count = 7;
  blank->level = 60;
  // Two of the lists repeat a pointer on purpose. A repeated record has to be stored once and
  // referred to afterwards.
  return {
      {"empty", {}},
      {"one", {catalog[11]}},
      {"shared records", {catalog[3], catalog[4], catalog[3], catalog[3], catalog[30], catalog[4]}},
      {"long and non-ASCII texts", {accents, longText, blank, accents}},
      {"the catalog", catalog},
      {"600 entries", many},
  };
}

class Interop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A skip in SetUp keeps the test body from running, so the tests can use formatter without a
    // null check.
    formatter = Formatter::get(why);
    if (!formatter) GTEST_SKIP() << why;
    log.setConsoleLevel(furrow::LogLevel::Error);
  }

  const Formatter* formatter = nullptr;
  test::ScratchFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  furrow::Log log;
};

// Saves with our code, has the C# program load and print the file, and compares the parsed print
// with the list it came from.
TEST_F(Interop, TheFormatterReadsWhatWeWrite) {
  for (const auto& [name, list] : cases()) {
    ASSERT_TRUE(Serializer::Save(folder / "ours", list, log)) << name;
    std::string out;
    ASSERT_TRUE(formatter->run({"dump", (folder / "ours").string()}, {}, out, folder)) << name;
    const Dumped d = parseDump(out);
    EXPECT_EQ(d.size, long(list.size())) << name;
    // The list's capacity is stored in the file as the length of its array, so it must be the one
    // a .NET list of that size would have.
    EXPECT_EQ(d.capacity, capacityFor(list.size())) << name;
    EXPECT_TRUE(test::sameList(list, d.list)) << name;
  }
}

// The opposite direction: the list goes to the C# program as text lines, and our loader reads the
// file it writes.
TEST_F(Interop, WeReadWhatTheFormatterWritesAndWriteTheSameBytes) {
  for (const auto& [name, list] : cases()) {
    test::writeFile(folder / "lines", describe(list));
    std::string out;
    ASSERT_TRUE(formatter->run({"write", (folder / "theirs").string()}, folder / "lines", out, folder))
        << name;
    ItemList read;
    std::string error;
    ASSERT_TRUE(Serializer::TryLoad(folder / "theirs", read, error)) << name << ": " << error;
    EXPECT_TRUE(test::sameList(list, read)) << name;
    // Equal bytes are a stricter demand than equal lists, since two files can load alike and still
    // differ in record numbering or array length.
    const std::vector<unsigned char> ours = Serializer::Write(list);
    EXPECT_EQ(test::readFile(folder / "theirs"), std::string(ours.begin(), ours.end())) << name;
  }
}

TEST_F(Interop, TheFormattersCatalogIsOurs) {
  // Catches a slip in either copy of the table, and the texts its literals share.
  std::string out;
  ASSERT_TRUE(formatter->run({"catalog", (folder / "catalog").string()}, {}, out, folder));
  ItemList read;
  std::string error;
  ASSERT_TRUE(Serializer::TryLoad(folder / "catalog", read, error)) << error;
  EXPECT_TRUE(test::sameList(MakeItemCatalog(), read));
  // Serializes our own table and not the list just read, so a difference between the two catalogs
  // also shows in the bytes.
  const std::vector<unsigned char> ours = Serializer::Write(MakeItemCatalog());
  EXPECT_EQ(test::readFile(folder / "catalog"), std::string(ours.begin(), ours.end()));
}

TEST_F(Interop, WeReadNullTextsAndArraysLongerThanTheList) {
  // Lists made with a capacity of their own leave long tails of nulls (one, a short run, a long run).
  const std::string lines =
      "item 0 ~ 1 1 20 0 0 5 ~ 0 0\n"
      "item 1 s536379746865 0 3 15 0 0 5 s 0 4\n"
      "item 0 ~ 1 1 20 0 0 5 ~ 0 0\n";
  test::writeFile(folder / "lines", lines);
  // For three entries these capacities leave 1, 3 and 997 nulls. The format has separate records
  // for a single null, a run whose count fits in one byte and a longer run, so the three cases
  // take different paths in the reader.
  for (const char* capacity : {"4", "6", "1000"}) {
    std::string out;
    ASSERT_TRUE(
        formatter->run({"write", (folder / "theirs").string(), capacity}, folder / "lines", out, folder));
    ItemList read;
    std::string error;
    ASSERT_TRUE(Serializer::TryLoad(folder / "theirs", read, error)) << capacity << ": " << error;
    // Asserted because the indexing below needs three entries. It also shows that the null tail is
    // not taken for items.
    ASSERT_EQ(read.size(), 3u) << capacity;
    EXPECT_EQ(read[0]->name, "");
    EXPECT_EQ(read[0]->description, "");
    EXPECT_EQ(read[0]->power, 20);
    EXPECT_EQ(read[1]->name, "Scythe");
    EXPECT_EQ(read[1]->level, 3);
    EXPECT_EQ(read[1]->count, 4);
    // Compares pointers: the two entries with id 0 must load as one shared record.
    EXPECT_EQ(read[0], read[2]);
  }
}

}  // namespace
