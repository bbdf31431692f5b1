// The player's visual themes.
#include <string>
#include <vector>

#include "client/data/data_handler.h"
#include "engine/core/log.h"

// Fetches the themes with a GET and passes the outcome to the callback. Success needs a response,
// a success status and a parsed list, so a 200 whose body is no theme list also counts as a
// failure. A failure is logged first, then reported as a null list.
void DataHandler::RequestThemes(AvatarCallback<std::vector<Theme>> _OnComplete) {
  engine::Ref<DataHandler> self(this);
  Loader().SendRequest<std::vector<Theme>>(
      HttpMethod::Get, Urls().Themes(), GetHeader(), std::nullopt,
      [self, _OnComplete](std::shared_ptr<std::vector<Theme>> themes, const std::shared_ptr<HttpRequest>& request,
                          HttpResponse* response) {
        const bool ok = response && response->IsSuccess() && themes;
        if (!ok) {
          std::string detail;
          if (!response) {
            std::string error = DataLoaderModule::RequestOrResponseContainsError(*request, nullptr);
            detail = "no answer" + (error.empty() ? std::string() : " : " + error);
          } else {
            detail = std::to_string(response->statusCode) + " : " +
                     (response->IsSuccess() ? std::string("the answer is not a list of themes") : response->reasonPhrase);
          }
          engine::Log::Error("[DEBUG] Error : " + detail);
        }
        // On a failure the callback may get a null response too, so it must test both pointers.
        if (!self || !_OnComplete) return;
        _OnComplete(ok ? std::move(themes) : nullptr, response, *request);
      });
}
