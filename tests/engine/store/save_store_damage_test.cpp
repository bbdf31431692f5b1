/*
 * Drives SaveStore over files it cannot read and writes it cannot finish. The damage table pairs a
 * writer's settings with a byte change and a reader's settings, and one parameterized test walks
 * each row through reading, deleting, saving again and cleaning up. The failure tests break a save
 * either at a chosen step, through a hook, or by putting a folder where the file should go. Log
 * lines are captured throughout the damage tests, because how often a problem is reported is part
 * of what they check.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "store_test_util.h"

using namespace engine::store;
using namespace storetest;
using engine::LogLevel;

namespace {

const char* const kPassword = "Secret-Pw-1";

// One row writes a file with `writer`, passes its bytes through `damage`, and opens the result
// with `reader`. An identity `damage` is meaningful when the two settings differ: the bytes are
// whole, but that reader cannot use them.
struct DamageCase {
  const char* name;
  StoreSettings writer;
  std::function<std::string(std::string)> damage;  // original bytes -> damaged bytes
  StoreSettings reader;
};

// XOR with 1 changes the byte whatever its value, so the result never equals the input. `at()`
// throws when the file is shorter than expected instead of touching memory outside it.
std::string Flip(std::string s, size_t at) {
  s.at(at) ^= 0x01;
  return s;
}

// Both settings must stay above kDamageCases. Objects in one file are initialized from top to
// bottom, and the table copies these two while it is being built.
const StoreSettings kPlain{};
const StoreSettings kAes = Aes(kPassword);

// The encrypted rows depend on the file layout: four magic bytes, the salt at 12 to 27, the IV at
// 28 to 39, then the ciphertext. Cutting at 30 leaves two bytes of the IV, flipping byte 41 hits
// the second ciphertext byte, and byte 6 lies between magic and salt.
const DamageCase kDamageCases[] = {
    {"GarbagePlain", kPlain, [](std::string) { return std::string("not json at all"); }, kPlain},
    {"TruncatedPlain", kPlain, [](std::string s) { return s.substr(0, s.size() / 2); }, kPlain},
    {"EmptyPlain", kPlain, [](std::string) { return std::string(); }, kPlain},
    {"UnsupportedEntryKind", kPlain, [](std::string) { return std::string(R"({"format":1,"entries":{"x":1.5}})"); },
     kPlain},
    {"TruncatedHeader", kAes, [](std::string s) { return s.substr(0, 30); }, kAes},
    {"TruncatedMagic", kAes, [](std::string s) { return s.substr(0, 2); }, kAes},
    {"MissingTagByte", kAes, [](std::string s) { return s.substr(0, s.size() - 1); }, kAes},
    {"FlippedCipherByte", kAes, [](std::string s) { return Flip(s, 41); }, kAes},
    {"FlippedHeaderByte", kAes, [](std::string s) { return Flip(s, 6); }, kAes},
    {"WrongPassword", kAes, [](std::string s) { return s; }, Aes("Other-Pw-2")},
    {"PlainUnderEncryption", kPlain, [](std::string s) { return s; }, kAes},
    {"EncryptedWithoutEncryption", kAes, [](std::string s) { return s; }, kPlain},
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempFolder dir;
};

// A damaged file reads as empty, is reported once, is never rewritten by a
// read or by a deletion of nothing, and is replaced by the next real save
// after a copy of it is kept aside.
TEST_P(DamagedFile, ReadsEmptyIsReportedAndStaysUntilTheNextSave) {
  const DamageCase& c = GetParam();
  // Declared outside the block so that it outlives the writer, which is destroyed before the file
  // is damaged. The reader is a separate object and has to start from the bytes on disk.
  fs::path path;
  {
    SaveStore writer(dir.Path(), c.writer);
    ASSERT_TRUE(writer.Save("old", 1, "saves.dat"));
    path = writer.PathOf("saves.dat");
  }
  const std::string damaged = c.damage(ReadAll(path));
  WriteAll(path, damaged);

  // Capturing starts before the reader exists, so the counts below cover everything it logs from
  // its construction on.
  engine::LogCapture log;
  SaveStore reader(dir.Path(), c.reader);
  auto has = reader.HasKey("old", "saves.dat");
  EXPECT_TRUE(has.Ok()) << has.error;
  EXPECT_FALSE(has.value);
  auto loaded = reader.Load("old", -5, "saves.dat");
  EXPECT_TRUE(loaded.Ok()) << loaded.error;
  EXPECT_EQ(loaded.value, -5);
  EXPECT_TRUE(reader.Keys("saves.dat").value.empty());
  // The file reads as empty, so there is no entry to remove and the call succeeds without writing.
  // The byte comparison below would catch a rewrite.
  EXPECT_TRUE(reader.DeleteEntry("old", "saves.dat"));

  EXPECT_EQ(log.CountContaining(LogLevel::Error, path.string()), 1) << "reported once per state of the file";
  // Together with the count above, this shows that four calls on the same damaged file produced
  // one line in total, with nothing extra at another level.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_FALSE(log.AnyContaining(kPassword));
  EXPECT_FALSE(log.AnyContaining("Other-Pw-2"));
  EXPECT_EQ(ReadAll(path), damaged);
  // No copy has been set aside yet: that happens on the save, not on the reads.
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"saves.dat"});

  ASSERT_TRUE(reader.Save("new", 2, "saves.dat"));
  EXPECT_EQ(reader.Load("new", 0, "saves.dat").value, 2);
  EXPECT_FALSE(reader.HasKey("old", "saves.dat").value);
  // A new store with the same settings reads the value from disk, so the result cannot come from
  // anything the first reader holds in memory.
  EXPECT_EQ(SaveStore(dir.Path(), c.reader).Load("new", 0, "saves.dat").value, 2);
  EXPECT_EQ(ReadAll(dir.Path() / "saves.dat.corrupt"), damaged);
  EXPECT_EQ(log.Lines().size(), 1u);

  // Deleting the file takes its .corrupt copy along, which is why the folder ends up empty.
  ASSERT_TRUE(reader.DeleteFile("saves.dat"));
  EXPECT_TRUE(FileNames(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three reads of two different contents give two reports: the second read finds the file as the
// first left it, the third finds it replaced.
TEST(SaveStoreDamage, ReportedAgainWhenTheFileChanges) {
  TempFolder dir;
  SaveStore store(dir.Path());
  fs::path path = store.PathOf("f");
  engine::LogCapture log;
  WriteAll(path, "{broken");
  store.HasKey("k", "f");
  store.HasKey("k", "f");
  WriteAll(path, "{broken again");
  store.HasKey("k", "f");
  EXPECT_EQ(log.CountContaining(LogLevel::Error, path.string()), 2);
}

class FailedWrite : public ::testing::TestWithParam<WriteStep> {};

// Whatever step fails, the old file is intact and no temporary file is left.
TEST_P(FailedWrite, LeavesTheOldFileAndNoTemporaryFile) {
  TempFolder dir;
  SaveStore store(dir.Path(), Aes(kPassword));
  // The store is encrypted, so each write draws a new IV. Equal bytes later therefore mean the
  // file was not rewritten at all, not merely rewritten with the same value.
  ASSERT_TRUE(store.Save("k", 1, "f"));
  const std::string before = ReadAll(store.PathOf("f"));

  WriteStep failing = GetParam();
  // Returning true makes that step fail. The step is captured by value, and the other steps go
  // through as usual.
  store.SetWriteFailureHook([failing](WriteStep step) { return step == failing; });
  Status status = store.Save("k", 2, "f");
  EXPECT_FALSE(status.Ok());
  EXPECT_FALSE(status.error.empty());
  EXPECT_EQ(ReadAll(store.PathOf("f")), before);
  // Asked of the same store that failed, so the 2 from the failed save must not linger in memory
  // either.
  EXPECT_EQ(store.Load("k", 0, "f").value, 1);
  // Unlike deleting a missing key, removing an existing one has to write the file, so it meets the
  // same failure and must keep the entry.
  EXPECT_FALSE(store.DeleteEntry("k", "f").Ok());
  EXPECT_EQ(store.Load("k", 0, "f").value, 1);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"f"});

  // An empty function removes the hook. The save that follows shows that a failure leaves the
  // store usable.
  store.SetWriteFailureHook({});
  ASSERT_TRUE(store.Save("k", 3, "f"));
  EXPECT_EQ(store.Load("k", 0, "f").value, 3);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"f"});
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedWrite,
                         ::testing::Values(WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename));

// A real failure from the system: the target name is taken by a folder.
TEST(SaveStoreDamage, TargetThatIsAFolderFailsCleanly) {
  TempFolder dir;
  SaveStore store(dir.Path());
  fs::create_directory(store.PathOf("f"));
  // The inner folder makes the target non-empty and gives the last check something to find,
  // showing that the failed save removed nothing.
  fs::create_directory(store.PathOf("f") / "inside");
  engine::LogCapture log;
  EXPECT_FALSE(store.Save("k", 1, "f").Ok());
  // A file that cannot be opened is an error for the caller, while a damaged one reads as empty
  // with Ok.
  EXPECT_FALSE(store.HasKey("k", "f").Ok());
  auto loaded = store.Load("k", 9, "f");
  EXPECT_FALSE(loaded.Ok());
  EXPECT_EQ(loaded.value, 9);
  EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"f"});
  EXPECT_TRUE(fs::is_directory(store.PathOf("f") / "inside"));
  EXPECT_TRUE(log.Lines().empty()) << "ordinary failures go back to the caller, unlogged";
}

}  // namespace
