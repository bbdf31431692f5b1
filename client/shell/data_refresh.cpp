#include "client/shell/data_refresh.h"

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
  engine::Ref<DataRefresh> self(this);
  engine::Ref<DataHandler> handler(data);
  data->LoadData([self, handler](std::optional<std::vector<HttpResponse>> failures) {
    PopupPort::LowerWaiting();
    if (!failures || !failures->empty()) {
      if (handler) handler->DestroyToken();
      engine::Log::Error("Error refreshing datas !");
      return;
    }
    if (self) self->onDataRefresh.Raise();
  });
}
