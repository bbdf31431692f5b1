/*
 * Checks the device services by replacing what they depend on: the data folder points into a
 * temporary directory, a recording spawner stands in for starting programs, and a handler receives
 * the quit. These settings are global to the process, so the fixtures and the quit test reset them
 * with empty values when done. One test keeps the default spawner and lets it run a small script
 * found through PATH, then waits for the file that the script leaves.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/device/device.h"

namespace fs = std::filesystem;
using namespace engine::device;

namespace {

class DeviceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "palmares-device-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    // The "data" folder itself is not created here, so tests can observe when it comes into being.
    SetDataFolder(root_ / "data");
  }
  void TearDown() override {
    SetDataFolder({});
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST(DataFolder, DefaultFollowsXdgThenHome) {
  EXPECT_EQ(DefaultDataFolder("/x/data", "/home/u"), fs::path("/x/data/palmares"));
  // A relative XDG path is ignored like an empty or null one, and the folder under the home
  // directory is used.
  EXPECT_EQ(DefaultDataFolder("relative/data", "/home/u"), fs::path("/home/u/.local/share/palmares"));
  EXPECT_EQ(DefaultDataFolder("", "/home/u"), fs::path("/home/u/.local/share/palmares"));
  EXPECT_EQ(DefaultDataFolder(nullptr, "/home/u"), fs::path("/home/u/.local/share/palmares"));
  EXPECT_TRUE(DefaultDataFolder(nullptr, nullptr).is_absolute());
}

TEST_F(DeviceFolder, OverrideIsCreatedOnDemandAndPrivate) {
  EXPECT_EQ(DataFolder(), root_ / "data");
  EXPECT_FALSE(fs::exists(DataFolder()));
  ASSERT_TRUE(EnsureDataFolder());
  EXPECT_TRUE(fs::is_directory(DataFolder()));
  // The mask keeps only the read, write and execute bits, so a set-group-id or sticky bit cannot
  // upset the comparison.
  EXPECT_EQ(fs::status(DataFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(EnsureDataFolder());

  // A regular file stands where the folder should be, so creation must fail, and the error has to
  // name the path.
  std::ofstream(root_ / "file") << "x";
  SetDataFolder(root_ / "file");
  std::string error;
  EXPECT_FALSE(EnsureDataFolder(&error));
  EXPECT_NE(error.find("file"), std::string::npos);
}

TEST_F(DeviceFolder, DeviceIdIsAUuidKeptInTheDataFolder) {
  std::string id = DeviceId();
  ASSERT_TRUE(IsUuid(id)) << id;
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  EXPECT_EQ(DeviceId(), id);
  // This reads the folder directly, so an equal id shows that it was written to disk and not just
  // remembered.
  EXPECT_EQ(LoadOrCreateDeviceId(DataFolder()), id);  // a fresh reader of the same folder

  SetDataFolder(root_ / "other");
  std::string other = DeviceId();
  EXPECT_NE(other, id);
  SetDataFolder(root_ / "data");
  // Going back to the first folder gives its first id again: the id follows the folder and is not
  // fixed once per process.
  EXPECT_EQ(DeviceId(), id);
}

TEST_F(DeviceFolder, MalformedDeviceIdIsReplaced) {
  ASSERT_TRUE(EnsureDataFolder());
  std::ofstream(DataFolder() / "device_id") << "not-a-uuid";
  engine::LogCapture log;
  std::string id = LoadOrCreateDeviceId(DataFolder());
  EXPECT_TRUE(IsUuid(id));
  EXPECT_EQ(LoadOrCreateDeviceId(DataFolder()), id);
  // The first load warns and writes a new id, the second finds that one valid, so there is exactly
  // one warning.
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "Malformed device id"), 1);
}

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSpawner([this](const std::vector<std::string>& argv) {
      calls_.push_back(argv);
      return spawnWorks_;
    });
  }
  // The spawner captures this, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetSpawner({}); }
  std::vector<std::vector<std::string>> calls_;
  bool spawnWorks_ = true;
};

TEST_F(OpenUrlTest, OnlyWebAndMailAddressesAreOpened) {
  // The refused cases cover other schemes, a missing or empty host, a blank or line break inside
  // the address, a leading dash that a program could take for an option, and a mail address
  // without a recipient. Schemes match in upper case too.
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://example.org/page", true},
      {"HTTP://EXAMPLE.ORG", true},
      {"mailto:support@example.org?subject=Aide", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"http:example.org", false},
      {"http:///etc/passwd", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nsecond", false},
      {"-https://example.org", false},
      {"mailto:", false},
      {"", false},
  };
  engine::LogCapture log;
  for (const auto& c : cases) {
    calls_.clear();
    OpenUrlResult r = OpenUrl(c.address);
    EXPECT_EQ(r, c.opened ? OpenUrlResult::Opened : OpenUrlResult::Refused) << c.address;
    // A refusal must come before the spawner is called, not just show in the result.
    EXPECT_EQ(calls_.size(), c.opened ? 1u : 0u) << c.address;
  }
  // Two of the refused addresses contain this word, so a log line that repeated a refused address
  // would be caught.
  EXPECT_FALSE(log.AnyContaining("passwd"));
}

TEST_F(OpenUrlTest, ShellCharactersStayInsideOneArgument) {
  const std::string address = "https://example.org/?q=$(touch${IFS}x);`id`|cat&a='b'\"c\"";
  ASSERT_EQ(OpenUrl(address), OpenUrlResult::Opened);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0], (std::vector<std::string>{"xdg-open", address}));

  // The address is acceptable but the spawner reports failure, which must give Failed and not
  // Refused.
  spawnWorks_ = false;
  engine::LogCapture log;
  EXPECT_EQ(OpenUrl("https://example.org"), OpenUrlResult::Failed);
  EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "could not start"), 1);
}

// The real spawner, with a stand-in xdg-open first in PATH that records its
// arguments: the address arrives as one argument, and no shell ran it.
TEST_F(DeviceFolder, DefaultSpawnerPassesTheAddressAsOneArgument) {
  fs::create_directories(root_ / "bin");
  fs::path script = root_ / "bin" / "xdg-open";
  fs::path out = root_ / "args.txt";
  // The script records its argument count and first argument. It writes to a ".part" file and then
  // renames it, so the wait below cannot see a half-written result.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$PALMARES_TEST_OUT.part\"\n"
                        << "mv \"$PALMARES_TEST_OUT.part\" \"$PALMARES_TEST_OUT\"\n";
  fs::permissions(script, fs::perms::owner_all);
  std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", ((root_ / "bin").string() + ":" + oldPath).c_str(), 1);
  setenv("PALMARES_TEST_OUT", out.c_str(), 1);

  // A shell that interpreted this address would run touch and create the "pwned" file, whose
  // absence is checked at the end.
  const std::string address = "https://example.org/?a=1;touch${IFS}" + (root_ / "pwned").string() + "&b=`id`";
  EXPECT_EQ(OpenUrl(address), OpenUrlResult::Opened);
  // OpenUrl does not wait for the script, so the test polls for up to 500 times 10 ms, or five
  // seconds. PATH is put back only after that.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) usleep(10000);
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("PALMARES_TEST_OUT");

  std::ifstream in(out);
  std::string recorded{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(recorded, "1|" + address);
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
}

TEST(DeviceServices, VibrateLogsAndQuitReachesTheHost) {
  engine::LogCapture log;
  Vibrate();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Vibrate"));

  ClearQuitRequest();
  SetQuitHandler({});
  Quit();
  // The request is remembered even when no handler is set, and a handler does not replace the
  // flag, as the second half shows.
  EXPECT_TRUE(QuitRequested());

  ClearQuitRequest();
  int calls = 0;
  SetQuitHandler([&] { ++calls; });
  Quit();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(QuitRequested());
  // The handler refers to the local counter and must not stay set after the test returns.
  SetQuitHandler({});
  ClearQuitRequest();
}

}  // namespace
