#pragma once
// Small device services: vibration and quitting. The back key belongs to
// the platform host (engine/platform). Main loop only.
#include <functional>

namespace engine::device {

// Desktop hosts have no vibrator: the request is logged at info as "Vibrate".
void Vibrate();

// The platform host installs the handler that ends the main loop. Quit()
// always records the request, then calls the handler when there is one.
void SetQuitHandler(std::function<void()> handler);
void Quit();
bool QuitRequested();
void ClearQuitRequest();

}  // namespace engine::device
