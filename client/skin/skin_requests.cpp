/*
 * Wraps DataHandler's theme request with the waiting count and an error popup, then hands the list
 * on. Without a DataHandler it calls back with null before returning, with no spinner or popup.
 */
#include "client/skin/skin_requests.h"

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"

void SkinRequests::RequestThemes(std::function<void(std::shared_ptr<std::vector<Theme>>)> _onThemesGet) {
  DataHandler* data = DataHandler::Instance();
  if (!data) {
    if (_onThemesGet) _onThemesGet(nullptr);
    return;
  }
  engine::Ref<SkinRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestThemes([self, _onThemesGet](std::shared_ptr<std::vector<Theme>> themes, HttpResponse*,
                                           const HttpRequest&) {
    // Lowered before the self test, so the count balances even when this object is gone.
    PopupPort::LowerWaiting();
    if (!self) return;
    if (!themes) PopupPort::Current().ShowOkPopup("Error", "Impossible de charger les thèmes");
    if (_onThemesGet) _onThemesGet(std::move(themes));
  });
}
