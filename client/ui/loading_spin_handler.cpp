/*
 * Turns a count of pending requests into a shown or hidden overlay: above 0 shows it, otherwise it
 * is hidden.
 */
#include "client/ui/loading_spin_handler.h"

void LoadingSpinHandler::OnCreate() {
  Owner()->SetActive(true);
  canvasGroup = GetComponent<engine::ui::CanvasGroup>();
  SetInstanceWaitingAmount(0);
  CloseLoader();
}

void LoadingSpinHandler::SetInstanceWaitingAmount(int value) {
  instanceWaitingAmount = value;
  if (value > 0) {
    DisplayLoader();
  } else {
    // One decrement too many gives 0 - 1 = -1; stored as such, the next +1 would reach only 0 and
    // show nothing.
    instanceWaitingAmount = 0;
    CloseLoader();
  }
}

void LoadingSpinHandler::DisplayLoader() {
  if (canvasGroup) {
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
    canvasGroup->alpha = 1;
  }
  if (Spinner) Spinner->SetActive(true);
}

void LoadingSpinHandler::CloseLoader() {
  if (canvasGroup) {
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->alpha = 0;
  }
  if (Spinner) Spinner->SetActive(false);
}
