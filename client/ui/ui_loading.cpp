/*
 * Shows the panel while the count is positive; a negative count is stored as 0.
 */
#include "client/ui/ui_loading.h"

void ui_Loading::SetCurrentLoads(int value) {
  currentLoads = value;
  if (value > 0) {
    if (loadingPanel) loadingPanel->SetActive(true);
  } else {
    currentLoads = 0;
    if (loadingPanel) loadingPanel->SetActive(false);
  }
}
