/*
 * Checks a flag every refreshRate seconds; requests made between two checks share one unload.
 */
#include "client/shell/maintainence.h"

#include "engine/scene/resources.h"

engine::FrameTask Maintainence::UnloadResourcesLoop() {
  for (;;) {
    if (askForUnload) {
      engine::Resources::UnloadUnusedAssets();
      askForUnload = false;
    }
    co_await engine::Seconds(refreshRate);
  }
}
