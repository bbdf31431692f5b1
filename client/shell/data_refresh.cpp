/*
 * Runs a data load behind the waiting indicator and sorts its result into success, no answer or
 * failed answers. The indicator is lowered first in the callback, whatever the result.
 */
#include "client/shell/data_refresh.h"

#include <algorithm>

#include "client/data/popup_port.h"
#include "client/ui/loading_spin_handler.h"
#include "engine/core/log.h"

void DataRefresh::OnAppPause(bool paused) {
  engine::Log::Info(std::string("OnApplcationPause : ") + (paused ? "True" : "False"));
  if (!paused && autoRefresh) RefreshData();
}

void DataRefresh::RefreshData() {
  DataHandler* data = dataHandler ? dataHandler.Get() : DataHandler::Instance();
  if (!data) return;
  PopupPort::RaiseWaiting();
  // The answer comes through a callback, so both objects are held as Refs and tested before use.
  engine::Ref<DataRefresh> self(this);
  engine::Ref<DataHandler> handler(data);
  data->LoadData([self, handler](std::optional<std::vector<HttpResponse>> failures) {
    PopupPort::LowerWaiting();
    // An empty list means success, nullopt no answer, and a filled list holds the failed answers.
    if (failures && failures->empty()) {
      if (self) self->onDataRefresh.Raise();
      return;
    }
    engine::Log::Error("Error refreshing datas !");
    if (!failures) {  // no answer: the token may be good; say so and try again on the next resume
      PopupPort::Current().ShowOkPopup("ERROR/ERROR_TITLE", "ERROR/ERROR_REFRESH_OFFLINE");
      return;
    }
    const bool refused = std::any_of(failures->begin(), failures->end(),
                                     [](const HttpResponse& r) { return r.statusCode == 401; });
    if (refused && handler) handler->DestroyToken();
  });
}
