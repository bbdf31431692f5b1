/*
 * Runs the real client pages inside the test process: a private data folder, a loaded
 * configuration, a loop pumped by hand and a reference server reached over HTTP. The calls go in
 * order: construct, Login, BuildPages, then RunUntil, RunFor or WaitSettled, because the scene
 * advances only while one of these runs frames. Constructor and destructor set and clear
 * process-wide state (data folder, main-thread queue, resources), so one harness must be gone
 * before the next is built. The server alone outlives them.
 */
#include "tests/e2e/performance/perf_harness.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "client/data/data_handler.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/scene/scene_parts.h"
#include "client/shell/session_services.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/string_concat_localize.h"
#include "engine/core/main_thread_queue.h"
#include "engine/device/data_folder.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "tests/support/seeded_server.h"

namespace perfe2e {

// The static is filled by the first call only, so `players` counts only there: a caller wanting
// 500 players must ask before any harness or BaseUrlOnPort has called this with the default.
palmares::server::Server& SharedServer(int players) {
  static palmares::server::Server* server = [players] {
    auto seed = palmares::server::FixtureSeedOptions();
    seed.players = players;
    // At least one team per 12 players, rounded down: 160 players ask for 13 teams, unless the
    // fixture already has more.
    seed.teams = std::max(seed.teams, players / 12);
    return testsupport::StartSeededServer(seed).release();  // lives as long as the process
  }();
  return *server;
}

std::string PerfHarness::BaseUrlOnPort(int port) {
  const std::string base = SharedServer().BaseUrl();
  const auto path = base.find('/', base.find("//") + 2);
  return "http://127.0.0.1:" + std::to_string(port) + base.substr(path);
}

PerfHarness::PerfHarness(const std::string& serverUrl) {
  static int counter = 0;
  // The process id separates test programs running side by side, the counter separates harnesses
  // within one program.
  dataDir_ = std::filesystem::temp_directory_path() /
             ("palmares-perf-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  // Process ids are reused, so a run that ended without its destructor may have left a folder of
  // the same name.
  std::filesystem::remove_all(dataDir_);
  engine::device::SetDataFolder(dataDir_);
  std::string error;
  if (!LoadAppConfig(AppConfigPath(), config_, &error)) throw std::runtime_error(error);
  CompleteAppConfig(config_);
  // Applied after the file is loaded and completed, so the test's server wins over the configured
  // one.
  ApplyServerOverride(config_, serverUrl.empty() ? SharedServer().BaseUrl() : serverUrl);
  // Two steps up from the config file: for root/config/app.json the table is root/locale/fr.csv.
  StringConcatLocalize::LoadTable((AppConfigPath().parent_path().parent_path() / "locale" / "fr.csv").string());
  loop_ = std::make_unique<engine::Loop>();
  InstallSessionServices(config_);
}

PerfHarness::~PerfHarness() {
  // The loop goes first, then whatever is still queued is dropped, so no callback of this harness
  // runs in the next one's frames.
  loop_.reset();
  engine::MainThreadQueue::Clear();
  engine::Resources::Clear();
  engine::device::SetDataFolder({});
  std::filesystem::remove_all(dataDir_);
}

// The predicate is tested before the first frame and before the deadline, so a condition already
// true costs no frame. False means the time ran out.
bool PerfHarness::RunUntil(const std::function<bool()>& pred, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Scene time moves a fixed 1/60 s per frame while the limit is real time: at 2 ms a frame, one
    // real second is about 500 frames, or 8 s for the scene.
    loop_->Frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void PerfHarness::RunFor(double seconds) {
  // The predicate never holds, so the limit becomes the duration and the false result is expected.
  RunUntil([] { return false; }, seconds);
}

bool PerfHarness::WaitSettled(double seconds) {
  // Needs BuildPages first: with a null page the predicate stays false until the limit. A missing
  // spinner counts as down.
  ui_PanelPerformance* p = performance_;
  return RunUntil([p] {
    auto* spinner = LoadingSpinHandler::Instance();
    return p && !p->RequestPending() && (!spinner || spinner->InstanceWaitingAmount() == 0);
  }, seconds);
}

bool PerfHarness::Login(const std::string& user, const std::string& password) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return false;
  // Either flag ends the wait. On a timeout both stay false, which also returns false.
  bool loaded = false, failed = false;
  auto ok = data->OnAllDataLoaded.Connect([&] { loaded = true; });
  auto ko = data->OnLoadDataError.Connect([&](int) { failed = true; });
  data->Login_AutoLoad(user, password, [&](HttpResponse*) { failed = true; });
  RunUntil([&] { return loaded || failed; }, 20);
  // The handlers capture the local flags by reference, so they must be cut before this function
  // returns.
  ok.Disconnect();
  ko.Disconnect();
  return loaded && !failed;
}

void PerfHarness::BuildPages(bool showPerformance) {
  loop_->LoadScene([&](engine::Loop& loop) {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("Canvas");
    engine::SceneObject* root = canvas->Owner();
    loop.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    loop.CreateObject("Spinner")->AddComponent<LoadingSpinHandler>();
    scene::AddImage(scene::Stretch("Background", root)->Owner(), scene::Palette::Background);
    // Header and footer bands as the main window has them; the pages fill the rest.
    scene::AddImage(scene::Row("Header", root, 0, 180)->Owner(), scene::Palette::Primary);
    auto* footer = engine::ui::CreateUiObject("Footer", root);
    footer->SetAnchors({0, 0}, {1, 0});
    footer->SetPivot({0.5f, 0});
    footer->SetSizeDelta({0, 200});
    scene::AddImage(footer->Owner(), scene::Palette::Surface);
    // The margins 200 and 180 match the footer and header heights above; change them together.
    homePage_ = scene::Stretch("HomePage", root, 0, 200, 0, 180, !showPerformance)->Owner();
    performancePage_ = scene::Stretch("PerformancePage", root, 0, 200, 0, 180, showPerformance)->Owner();
    BuildHomePage(homePage_);
    BuildPerformancePage(performancePage_);
    // The message box over the pages, as the app builds it (a gauge's information popup).
    SceneParts parts;
    parts.canvas = root;
    auto* overlay = engine::ui::CreateCanvas("PopupCanvas");
    overlay->sortOrder = 10;
    parts.overlayCanvas = overlay->Owner();
    BuildPopup(parts);
    parts.popupObject->SetActive(true);  // as ui_Main does at start
    // One of the two pages is inactive, so the search is told to include inactive objects.
    home_ = homePage_->GetComponentInChildren<ui_PanelHome>(true);
    performance_ = performancePage_->GetComponentInChildren<ui_PanelPerformance>(true);
  });
}

}  // namespace perfe2e
