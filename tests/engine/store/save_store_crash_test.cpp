// The store against a hostile world: killed writers, a named pipe in the file's place, a
// file size limit (a full disk).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "store_test_util.h"

using namespace engine::store;
using namespace storetest;

namespace {

// Generation g of the payload: its length and letters change with g and it ends with g, so a
// torn or mixed write cannot pass for a whole one.
std::string Payload(int64_t g) {
  return std::string(3000 + static_cast<size_t>(g % 97) * 13, static_cast<char>('a' + g % 26)) + "#" + std::to_string(g);
}

int64_t GenerationOf(const std::string& payload) {
  const size_t hash = payload.rfind('#');
  if (hash == std::string::npos) return -1;
  int64_t g = std::atoll(payload.c_str() + hash + 1);
  return Payload(g) == payload ? g : -1;
}

int Rounds(int fallback) {
  const char* env = std::getenv("PALMARES_STORE_KILL_ROUNDS");
  return env ? std::max(1, std::atoi(env)) : fallback;
}

struct KillCase {
  const char* name;
  StoreSettings settings;
  int rounds;
};

class StoreKillTest : public ::testing::TestWithParam<KillCase> {};

// A child saves generation after generation (the payload, then its number) until it is
// killed at a random moment; the parent then opens the store: the last whole write or the
// one before, never a mix, never empty, never damaged.
TEST_P(StoreKillTest, KilledWriterLeavesOldOrNewValues) {
  const KillCase& c = GetParam();
  TempFolder folder;
  std::mt19937 rng(20261224);
  int64_t lastSeen = 0;
  {
    SaveStore store(folder.Path(), c.settings);
    ASSERT_TRUE(store.SaveValue("payload", Payload(0), "saves.dat"));
    ASSERT_TRUE(store.SaveValue("gen", int64_t{0}, "saves.dat"));
  }
  engine::LogCapture log;
  const int rounds = Rounds(c.rounds);
  for (int round = 0; round < rounds; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveStore store(folder.Path(), c.settings);
      int64_t g = store.Load<int64_t>("gen", 0, "saves.dat").value;
      [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
      for (;;) {
        ++g;
        if (!store.SaveValue("payload", Payload(g), "saves.dat")) ::_exit(3);
        if (!store.SaveValue("gen", g, "saves.dat")) ::_exit(4);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    SaveStore store(folder.Path(), c.settings);
    auto keys = store.Keys("saves.dat");
    ASSERT_TRUE(keys.Ok()) << keys.error;
    ASSERT_EQ(keys.value, (std::vector<std::string>{"gen", "payload"})) << "round " << round;
    const int64_t payload = GenerationOf(store.Load<std::string>("payload", "", "saves.dat").value);
    const int64_t gen = store.Load<int64_t>("gen", -1, "saves.dat").value;
    ASSERT_GE(payload, lastSeen) << "round " << round;
    ASSERT_TRUE(gen == payload || gen == payload - 1) << "round " << round << ": gen " << gen << ", payload " << payload;
    lastSeen = gen;
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "unreadable"));
  // The temporary files of killed writes go with the next whole write.
  SaveStore store(folder.Path(), c.settings);
  ASSERT_TRUE(store.SaveValue("gen", lastSeen, "saves.dat"));
  for (const auto& name : FileNames(folder.Path())) EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Store, StoreKillTest,
                         ::testing::Values(KillCase{"Plain", StoreSettings{}, 300},
                                           KillCase{"Sealed", Aes("Secret-Pw-1"), 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A named pipe where the save file should be: every operation fails at once (before, the
// read waited for a writer forever) and the pipe stays as it was.
TEST(StoreHostileFile, NamedPipeIsRefusedWithoutWaiting) {
  TempFolder folder;
  const fs::path pipe = folder.Path() / "saves.dat";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  SaveStore store(folder.Path());
  auto load = std::async(std::launch::async, [&] { return store.Load<std::string>("token", "none", "saves.dat"); });
  if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked read go
    if (fd >= 0) ::close(fd);
    load.wait();
    FAIL() << "reading a named pipe as the save file waited for a writer";
  }
  auto result = load.get();
  EXPECT_EQ(result.value, "none");
  EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
  EXPECT_FALSE(store.Save("token", "abc", "saves.dat"));
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A disk that fills up (a file size limit stands for it: no tmpfs without root): the write
// fails with a reason and the old values stay whole.
TEST(StoreHostileFile, FullDiskKeepsTheOldValues) {
  TempFolder folder;
  {
    SaveStore store(folder.Path());
    ASSERT_TRUE(store.Save("token", "abc", "saves.dat"));
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SaveStore store(folder.Path());
    auto status = store.Save("big", std::string(64 * 1024, 'x'), "saves.dat");
    ::_exit(!status && status.error.find("cannot write") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit did not fail with a reason";
  SaveStore store(folder.Path());
  EXPECT_EQ(store.Load<std::string>("token", "", "saves.dat").value, "abc");
  EXPECT_FALSE(store.HasKey("big", "saves.dat").value);
  for (const auto& name : FileNames(folder.Path())) EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

}  // namespace
