/*
 * Counts quick repeated calls and, when the count reaches tryToOpen, wipes the save store and the
 * loader's cache, then vibrates. Separately, SwitchData points the DataHandler at another
 * environment.
 */
#include "client/shell/ui_dev_settings.h"

#include <exception>

#include "client/core/data_loader_module.h"
#include "client/core/save_module.h"
#include "client/data/data_handler.h"
#include "engine/core/log.h"
#include "engine/device/device_services.h"

void ui_DevSettings::TryOpenDevPanel() {
  openingTry += 1;
  if (openingTry == tryToOpen) {
    openingTry = 0;
    try {
      if (auto* save = Root::Modules::Save::SaveModule::Instance()) save->DeleteEverything();
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    // A try block of its own, so a failure to wipe the saves does not keep the cache from being
    // cleared.
    try {
      if (auto* loader = Root::Modules::DataLoader::DataLoaderModule::Instance()) {
        loader->Client().SetCacheEnabled(false);
        loader->Client().ClearCache();
      }
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
    engine::device::Vibrate();
  }
  // Each call restarts the timer: with a delay of 1 s, a longer pause after the sixth tap sets the
  // count back to 0.
  if (!resetTask.Empty()) StopTask(resetTask);
  resetTask = StartTask(ResetAfterDelay());
}

engine::FrameTask ui_DevSettings::ResetAfterDelay() {
  co_await engine::Seconds(openingDelay);
  openingTry = 0;
}

void ui_DevSettings::SwitchData(int _modeId) {
  // The index must fit both lists, so Url and Notifications change together: with 3 urls and 2
  // notifications, 2 is refused.
  if (_modeId < 0 || _modeId >= static_cast<int>(urls.size()) || _modeId >= static_cast<int>(notifications.size())) {
    engine::Log::Warning("ui_DevSettings: no environment " + std::to_string(_modeId));
    return;
  }
  if (auto* data = DataHandler::Instance()) {
    data->Url = urls[_modeId];
    data->Notifications = notifications[_modeId];
  }
}
