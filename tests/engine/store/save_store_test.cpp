/*
 * Checks the everyday contract of SaveStore: values survive a round trip, missing data yields the
 * default, kinds are not converted, and deletions reach exactly as far as they should. The
 * parameterized tests run once with plain files and once with encrypted ones, so both formats must
 * behave alike. The later tests look at one setting each: refused file names, what encryption
 * hides, and how salts, IVs and derived keys are reused. Several read raw file bytes and so depend
 * on the header layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/store/crypto.h"
#include "engine/store/save_store.h"
#include "store_test_util.h"

using namespace engine::store;
using namespace storetest;

namespace {

struct Mode {
  const char* name;
  StoreSettings settings;
};

class SaveStoreModes : public ::testing::TestWithParam<Mode> {
 protected:
  TempFolder dir;
  // Each call builds a new store on the same subfolder, so data passes between two of them only
  // through the disk. The subfolder does not exist at first, and the first save has to create it.
  SaveStore Store() const { return SaveStore(dir.Path() / "saves", GetParam().settings); }
};

TEST_P(SaveStoreModes, EachKindReadsBackFromAFreshStore) {
  // Mixes a two-byte UTF-8 character, quotes, control characters and common separators, all of
  // which must come back byte for byte. The hex escape ends at the n, which is not a hex digit; a
  // letter from a to f there would be swallowed by it.
  const std::string text = "Tok\xc3\xa9n \"quoted\"\n\t,;|$`x`";
  {
    SaveStore store = Store();
    ASSERT_TRUE(store.Save("flag_on", true, "saves.dat"));
    ASSERT_TRUE(store.Save("flag_off", false, "saves.dat"));
    ASSERT_TRUE(store.Save("zero", 0, "saves.dat"));
    // The extremes show that integers do not pass through a double, which would round
    // 9223372036854775807 up to 9223372036854775808.
    ASSERT_TRUE(store.Save("max", std::numeric_limits<int64_t>::max(), "saves.dat"));
    ASSERT_TRUE(store.Save("min", std::numeric_limits<int64_t>::min(), "saves.dat"));
    ASSERT_TRUE(store.Save("text", text, "saves.dat"));
    ASSERT_TRUE(store.Save("empty", "", "saves.dat"));
    ASSERT_TRUE(store.Save("other_file", 7, "other.dat"));
    ASSERT_TRUE(store.Save("zero", 5, "saves.dat"));  // overwrite keeps the other keys
  }
  SaveStore store = Store();
  // Each default below differs from the stored value, so a load that fell back to its default
  // would fail the check.
  EXPECT_TRUE(store.Load("flag_on", false, "saves.dat").value);
  EXPECT_FALSE(store.Load("flag_off", true, "saves.dat").value);
  EXPECT_EQ(store.Load("zero", -1, "saves.dat").value, 5);
  // The type is spelled out because the literal 0 is an int, and this value needs 64 bits.
  EXPECT_EQ(store.Load<int64_t>("max", 0, "saves.dat").value, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store.Load<int64_t>("min", 0, "saves.dat").value, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(store.Load("text", "", "saves.dat").value, text);
  // An empty string that was saved is a value, not an absent key, so the default must not replace
  // it.
  auto empty = store.Load("empty", "default", "saves.dat");
  EXPECT_TRUE(empty.Ok());
  EXPECT_EQ(empty.value, "");
  EXPECT_FALSE(store.HasKey("other_file", "saves.dat").value);
  EXPECT_EQ(store.Load("other_file", 0, "other.dat").value, 7);
  // The listing is sorted, hence other.dat first. Comparing the whole list also shows that nine
  // saves left no temporary file behind.
  EXPECT_EQ(FileNames(dir.Path() / "saves"), (std::vector<std::string>{"other.dat", "saves.dat"}));
}

TEST_P(SaveStoreModes, AbsentKeyOrFileGivesDefaultWithoutErrorOrLog) {
  engine::LogCapture log;
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("present", 1, "saves.dat"));
  // Covers both ways to be absent: a file that exists without the key, and a file that was never
  // written.
  for (const char* file : {"saves.dat", "never_written.dat"}) {
    auto loaded = store.Load("missing", 42, file);
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(loaded.value, 42);
    auto has = store.HasKey("missing", file);
    EXPECT_TRUE(has.Ok());
    EXPECT_FALSE(has.value);
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(SaveStoreModes, KindMismatchIsReportedWithTheDefault) {
  SaveStore store = Store();
  // The text looks like a number on purpose: loading it as an integer must still fail instead of
  // parsing it.
  ASSERT_TRUE(store.Save("s", "123", "f"));
  ASSERT_TRUE(store.Save("i", 1000, "f"));
  ASSERT_TRUE(store.Save("b", true, "f"));

  auto asInt = store.Load("s", -1, "f");
  EXPECT_FALSE(asInt.Ok());
  EXPECT_EQ(asInt.value, -1);
  EXPECT_NE(asInt.error.find("holds a string, not an integer"), std::string::npos) << asInt.error;

  auto asBool = store.Load("i", false, "f");
  EXPECT_FALSE(asBool.Ok());
  EXPECT_FALSE(asBool.value);

  auto asString = store.Load("b", "dflt", "f");
  EXPECT_FALSE(asString.Ok());
  EXPECT_EQ(asString.value, "dflt");

  // An int8_t ends at 127. A plain cast of 1000 would give -24, since 1000 - 3 * 256 = 232 and 232
  // - 256 = -24; the load must report an error and return 3 instead.
  auto narrow = store.Load<int8_t>("i", 3, "f");  // 1000 does not fit
  EXPECT_FALSE(narrow.Ok());
  EXPECT_EQ(narrow.value, 3);
}

TEST_P(SaveStoreModes, DeletionsRemoveWhatTheySay) {
  SaveStore store = Store();
  ASSERT_TRUE(store.Save("a", 1, "f1"));
  ASSERT_TRUE(store.Save("b", 2, "f1"));
  ASSERT_TRUE(store.Save("c", 3, "f2"));

  EXPECT_TRUE(store.DeleteEntry("a", "f1"));
  EXPECT_FALSE(store.HasKey("a", "f1").value);
  EXPECT_TRUE(store.HasKey("b", "f1").value);
  // Deleting something absent counts as success, for an entry, a file or the whole folder, so
  // callers need not check first.
  EXPECT_TRUE(store.DeleteEntry("not_there", "f1"));
  EXPECT_TRUE(store.DeleteEntry("a", "never_written"));
  EXPECT_FALSE(fs::exists(store.PathOf("never_written")));  // nothing to delete writes nothing

  // Key b is still in f1, so this removes a file that has content, and f2 must not notice.
  EXPECT_TRUE(store.DeleteFile("f1"));
  EXPECT_FALSE(fs::exists(store.PathOf("f1")));
  EXPECT_TRUE(store.HasKey("c", "f2").value);
  EXPECT_TRUE(store.DeleteFile("f1"));  // absent: not a failure

  // Removes the folder itself, not just the files in it. Reads afterwards treat the missing folder
  // as missing data, not as an error.
  EXPECT_TRUE(store.DeleteEverything());
  EXPECT_FALSE(fs::exists(store.Folder()));
  EXPECT_FALSE(store.HasKey("c", "f2").value);
  EXPECT_TRUE(store.DeleteEverything());

  ASSERT_TRUE(store.Save("d", 4, "f2"));  // the folder comes back on the next write
  EXPECT_EQ(store.Load("d", 0, "f2").value, 4);
}

// The two instantiations run the same tests, and the lambda turns the mode's name into the last
// part of the test name, as in Plain/SaveStoreModes.DeletionsRemoveWhatTheySay/plain.
INSTANTIATE_TEST_SUITE_P(Plain, SaveStoreModes, ::testing::Values(Mode{"plain", {}}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Aes, SaveStoreModes, ::testing::Values(Mode{"aes", Aes("s3cret-pass")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveStore, RefusesFileNamesThatLeaveTheFolder) {
  TempFolder dir;
  // The subfolder exists so that sub/x would be a writable path. Its refusal therefore comes from
  // the name check and not from a missing folder.
  fs::create_directories(dir.Path() / "saves" / "sub");
  SaveStore store(dir.Path() / "saves");
  // The absolute name matters because joining a folder with an absolute path in std::filesystem
  // drops the folder and keeps the absolute path alone.
  for (const char* name : {"", ".", "..", "../escape", "sub/x", "/etc/passwd"}) {
    EXPECT_FALSE(store.Save("k", 1, name)) << name;
    EXPECT_FALSE(store.HasKey("k", name).Ok()) << name;
    EXPECT_FALSE(store.DeleteFile(name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "escape"));
  EXPECT_TRUE(fs::is_empty(dir.Path() / "saves" / "sub"));
}

TEST(SaveStore, EncryptedFileHidesKeysAndValues) {
  TempFolder dir;
  SaveStore store(dir.Path(), Aes("pw"));
  ASSERT_TRUE(store.Save("session_token", "abcdef0123456789", "saves.dat"));
  std::string bytes = ReadAll(store.PathOf("saves.dat"));
  EXPECT_EQ(bytes.substr(0, 4), "PLMS");
  EXPECT_EQ(bytes.find("abcdef0123456789"), std::string::npos);
  EXPECT_EQ(bytes.find("session_token"), std::string::npos);

  // The same value in a plain store is found by the same search, which shows that the misses above
  // are due to encryption and not to a search that could not match.
  SaveStore plain(dir.Path());
  ASSERT_TRUE(plain.Save("session_token", "abcdef0123456789", "plain.dat"));
  EXPECT_NE(ReadAll(plain.PathOf("plain.dat")).find("abcdef0123456789"), std::string::npos);
}

TEST(SaveStore, EmptyPasswordWithEncryptionIsRefused) {
  TempFolder dir;
  SaveStore store(dir.Path(), Aes(""));
  // Save and read are both refused, and no file appears, so the store does not quietly fall back
  // to plain text.
  EXPECT_FALSE(store.Save("k", 1, "f"));
  EXPECT_FALSE(store.HasKey("k", "f").Ok());
  EXPECT_FALSE(fs::exists(store.PathOf("f")));
}

// Each file gets its own salt and keeps it; every write draws a new IV; the
// derived key is computed once per file, not per read or write.
TEST(SaveStore, SaltPerFileIvPerWriteAndKeyDerivedOnce) {
  TempFolder dir;
  SaveStore store(dir.Path(), {Encryption::Aes, "real-rounds", 100000});
  // The salt takes bytes 12 to 27 and the IV bytes 28 to 39. A change to the header layout has to
  // be followed here and in the damage table.
  auto salt = [&](const char* f) { return ReadAll(store.PathOf(f)).substr(12, 16); };
  auto iv = [&](const char* f) { return ReadAll(store.PathOf(f)).substr(28, 12); };

  // The count runs on across stores, so the test compares differences from this starting value.
  size_t before = crypto::DerivationCount();
  ASSERT_TRUE(store.Save("k", 1, "a"));
  std::string saltA = salt("a"), ivA = iv("a");
  // Saves the same value again: the salt must stay, since the derived key depends on it, while the
  // IV must change even though the content did not.
  ASSERT_TRUE(store.Save("k", 1, "a"));
  EXPECT_EQ(salt("a"), saltA);
  EXPECT_NE(iv("a"), ivA);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(store.Load("k", 0, "a").value, 1);
  // A second store object with equal settings derives nothing new, so the derived key is shared
  // beyond the object that first computed it.
  EXPECT_EQ(SaveStore(dir.Path(), store.Settings()).Load("k", 0, "a").value, 1);
  EXPECT_EQ(crypto::DerivationCount() - before, 1u);

  // A new file means a new salt, and a new salt needs its own key: the count goes from 1 to 2.
  ASSERT_TRUE(store.Save("k", 1, "b"));
  EXPECT_NE(salt("b"), saltA);
  EXPECT_EQ(crypto::DerivationCount() - before, 2u);
  // The file records its rounds: a store configured with other rounds still reads it.
  EXPECT_EQ(SaveStore(dir.Path(), Aes("real-rounds")).Load("k", 0, "b").value, 1);
}

}  // namespace
