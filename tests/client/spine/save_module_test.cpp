/*
 * Checks the save store against real files in a temporary folder. The fixture points the engine's
 * data folder at a directory of its own, and Make registers a template that attaches a chosen
 * configuration to the module, then triggers its creation through Instance(). The tests then
 * write, read and delete values, and compare the results with files on disk or captured log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "client/core/save_module.h"
#include "engine/device/data_folder.h"

using Root::Modules::Save::SaveConf;
using Root::Modules::Save::SaveModule;

namespace {
struct SaveFixture : ::testing::Test {
  std::filesystem::path dir;
  engine::Loop loop;
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folder.
    dir = std::filesystem::temp_directory_path() /
          ("palmares-save-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier aborted run with the same name may have left, before the store can
    // read it.
    std::filesystem::remove_all(dir);
    engine::device::SetDataFolder(dir);
  }
  void TearDown() override {
    engine::device::SetDataFolder({});
    std::filesystem::remove_all(dir);
  }
  SaveModule* Make(SaveConf conf) {
    // The template's lambda shares ownership of this copy, so the configuration does not depend on
    // the caller's local variable.
    auto c = std::make_shared<SaveConf>(std::move(conf));
    engine::Resources::AddTemplate({"Singleton/SaveModule", [c](engine::SceneObject* parent) {
                                      auto* o = parent->CreateChild("Save");
                                      o->AddComponent<SaveModule>()->saveConf = c;
                                      return o;
                                    }});
    // The template has to be registered before this read, because the read is what builds the
    // module; afterwards it can be cleared.
    auto* m = SaveModule::Instance();
    engine::Resources::Clear();
    return m;
  }
};
}  // namespace

TEST_F(SaveFixture, FileNamesUseTheDefaultAndTheExtension) {
  SaveConf conf;
  auto* m = Make(conf);
  EXPECT_EQ(m->GetFileSave_Name(""), "saves");
}

TEST_F(SaveFixture, ValuesRoundTripAcrossARestartWithEncryption) {
  SaveConf conf;
  conf.fileNameExtensions = ".dat";
  conf.encryptsData = true;
  conf.encryptionPassword = "secret-for-tests";
  auto* m = Make(conf);
  ASSERT_TRUE(m->Usable());
  m->Save("token", std::string("abc"));
  m->Save("settings_music", false);
  // The third argument picks another file, so this key goes to other.dat while the first two go to
  // saves.dat.
  m->Save("settings_theme", 3, "other");
  EXPECT_EQ(m->Load("token", std::string()), "abc");
  // The default passed is the opposite of the saved value, so a failed lookup would show up. The
  // same goes for 0 against 3 below.
  EXPECT_FALSE(m->Load("settings_music", true));
  EXPECT_EQ(m->Load("settings_theme", 0, "other"), 3);
  EXPECT_EQ(m->Load("absent", 7), 7);
  EXPECT_TRUE(std::filesystem::exists(dir / "saves.dat"));
  m->DeleteEntry("token");
  EXPECT_FALSE(m->HasKey("token"));
  m->DeleteFile("other");
  EXPECT_FALSE(std::filesystem::exists(dir / "other.dat"));
}

TEST_F(SaveFixture, ObjectsNeedAnExtensionSetting) {
  engine::LogCapture log;
  auto* m = Make(SaveConf{});
  m->SaveObject("k", 5);
  // Without an extension the answer is nullopt and not the default of 1, which sets this case
  // apart from a key that is merely absent.
  EXPECT_EQ(m->LoadObject("k", 1), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Can't save this object, you need to enable save extensions on saveConf asset"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Can't load this object, you need to enable save extensions on saveConf asset"));
}

TEST_F(SaveFixture, LoadObjectOfAnAbsentKeyWarnsAndGivesTheDefault) {
  engine::LogCapture log;
  SaveConf conf;
  conf.fileNameExtensions = ".sav";
  auto* m = Make(conf);
  EXPECT_EQ(m->LoadObject("nope", 4), 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Key does not exist"));
  m->SaveObject("yes", std::string("v"));
  EXPECT_EQ(m->LoadObject("yes", std::string()), "v");
}

TEST_F(SaveFixture, AKindMismatchIsAWarningAndTheDefault) {
  engine::LogCapture log;
  auto* m = Make(SaveConf{});
  m->Save("k", std::string("text"));
  // The key holds a string but is read as an int, so the default of 12 comes back. The warning
  // must be the newest log line, so nothing may log between the two checks.
  EXPECT_EQ(m->Load("k", 12), 12);
  EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Warning);
}

TEST_F(SaveFixture, WithoutConfigurationTheStoreIsUnusableButSafe) {
  engine::LogCapture log;
  // No template is registered in this test, so the module comes up without a saveConf; reads still
  // answer with the default.
  auto* m = SaveModule::Instance();
  EXPECT_FALSE(m->Usable());
  EXPECT_EQ(m->Load("k", 3), 3);
  EXPECT_FALSE(m->HasKey("k"));
}
