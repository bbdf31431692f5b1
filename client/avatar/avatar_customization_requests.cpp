/*
 * Wraps the data handler's avatar requests with the spinner, the error popup and the filtering of
 * outdated answers. Catalogue, base and random-avatar requests each take a ticket from their own
 * counter, and their callback goes on only if that ticket is still the newest. The three counters
 * are independent, so a new base request does not cancel a catalogue still loading. Callbacks
 * lower the spinner first, then check that the component is alive, then judge the answer, and only
 * then call the caller back.
 */
#include "client/avatar/avatar_customization_requests.h"

#include "client/data/data_handler.h"
#include "client/data/popup_port.h"
#include "engine/core/log.h"

namespace {

constexpr const char* kErrorTitle = "Error";

// "status reason" of an answer (and " : " + body when asked), else "no answer" with the
// request's error.
std::string Failure(const HttpResponse* response, const HttpRequest& request, bool withBody) {
  // Without a response the only information left is in the request, so the error text is taken
  // from there; an empty one leaves just "no answer".
  if (!response) {
    std::string error = Root::Modules::DataLoader::DataLoaderModule::RequestOrResponseContainsError(request, nullptr);
    return "no answer" + (error.empty() ? std::string() : " : " + error);
  }
  // A 404 with the reason "Not Found" gives "404 Not Found". The body is added as an excerpt, and
  // only when asked for.
  std::string text = std::to_string(response->statusCode);
  if (!response->reasonPhrase.empty()) text += " " + response->reasonPhrase;
  if (withBody) text += " : " + engine::Log::Excerpt(response->body);
  return text;
}

bool Succeeded(const HttpResponse* response) { return response && response->IsSuccess(); }

}  // namespace

void AvatarCustomizationRequests::RequestCustomizations(
    int _type, int _gender, std::function<void(std::shared_ptr<CustomizationsGroup>)> _onCustomizationsGet) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  // The ticket is the counter's new value. If two requests go out as 1 and 2, the answer to 1
  // finds the counter at 2 and is dropped, whichever arrives first.
  const uint64_t ticket = ++latestCustomizations_;
  engine::Ref<AvatarCustomizationRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestCustomizations(
      _type, _gender,
      [self, ticket, _onCustomizationsGet](std::shared_ptr<CustomizationsGroup> group, HttpResponse* response,
                                           const HttpRequest& request) {
        // Comes before the early returns, so the waiting count raised before sending is balanced
        // even for an outdated answer or a destroyed component.
        PopupPort::LowerWaiting();
        if (!self || ticket != self->latestCustomizations_) return;
        if (!group) {
          // A successful status can still come with no usable group, for instance when the body is
          // not a catalogue page; the log tells that case from a failed request.
          engine::Log::Error("[DEBUG] Error : " + (Succeeded(response) ? std::string("the answer is not a catalogue page")
                                                                       : Failure(response, request, false)));
          PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible de charger la liste des customisations");
          return;
        }
        if (_onCustomizationsGet) _onCustomizationsGet(std::move(group));
      });
}

void AvatarCustomizationRequests::RequestRandomAvatar(int _gender,
                                                      std::function<void(std::shared_ptr<Avatar>)> _onAvatarGet,
                                                      std::function<void()> _onFailed) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  const uint64_t ticket = ++latestRandom_;
  engine::Ref<AvatarCustomizationRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestRandomAvatar(
      _gender, [self, ticket, _onAvatarGet, _onFailed](std::shared_ptr<Avatar> avatar, HttpResponse* response,
                                                       const HttpRequest& request) {
        PopupPort::LowerWaiting();
        if (!self || ticket != self->latestRandom_) return;
        // An avatar that lacks a part is refused here, so _onAvatarGet receives only one for which
        // CheckMissingElement gives -1.
        if (!avatar || avatar->CheckMissingElement() != -1) {
          engine::Log::Error("[DEBUG] Error : " + (Succeeded(response) ? std::string("no complete avatar in the answer")
                                                                       : Failure(response, request, false)));
          PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible de charger un avatar aléatoire");
          // Lets the caller undo what it changed in advance; the customization manager uses it to
          // return to the preview's gender. A superseded request has already left above, so it
          // cannot undo a newer choice.
          if (_onFailed) _onFailed();
          return;
        }
        if (_onAvatarGet) _onAvatarGet(std::move(avatar));
      });
}

void AvatarCustomizationRequests::RequestBase(const std::string& _color, int _gender,
                                              std::function<void(std::shared_ptr<Base>)> _onBaseGet) {
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  const uint64_t ticket = ++latestBase_;
  engine::Ref<AvatarCustomizationRequests> self(this);
  PopupPort::RaiseWaiting();
  data->RequestBase(_color, _gender,
                    [self, ticket, _onBaseGet](std::shared_ptr<Base> base, HttpResponse* response,
                                               const HttpRequest& request) {
                      PopupPort::LowerWaiting();
                      if (!self || ticket != self->latestBase_) return;
                      // An empty answer is no base: the caller keeps the one it shows.
                      if (!Succeeded(response) || !base || !base->IsComplete()) {
                        // The body is logged here, unlike for the other requests, because after a
                        // successful status the status line alone would not explain the refusal.
                        engine::Log::Error("[DEBUG] Error : " + Failure(response, request, true));
                        PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible de charger la base");
                        return;
                      }
                      if (_onBaseGet) _onBaseGet(std::move(base));
                    });
}

void AvatarCustomizationRequests::SaveAvatar(const Avatar* _avatarToSave, int64_t _playerId,
                                             std::function<void(bool)> _onAvatarSaved) {
  DataHandler* data = DataHandler::Instance();
  // Checked before the spinner is raised, so this path has nothing to lower. The callback runs
  // before SaveAvatar returns.
  if (!_avatarToSave || _avatarToSave->CheckMissingElement() != -1 || !data) {
    if (_onAvatarSaved) _onAvatarSaved(false);
    return;
  }
  // The patch is built from the avatar before sending and the callback does not keep the pointer,
  // so the caller's avatar need not outlive this call.
  PlayerDetailsPatch patch(AvatarPatch::Of(*_avatarToSave));
  engine::Ref<AvatarCustomizationRequests> self(this);
  PopupPort::RaiseWaiting();
  data->EditPlayerDetails(patch, _playerId,
                          [self, _onAvatarSaved](HttpResponse*, std::shared_ptr<PlayerDetails> details) {
                            PopupPort::LowerWaiting();
                            // Saves take no ticket: a later save does not make the answer to an
                            // earlier one outdated.
                            if (!self) return;
                            // Success is judged by the details alone, the response being unused:
                            // null details mean the save failed.
                            if (!details) {
                              PopupPort::Current().ShowOkPopup(kErrorTitle, "Impossible de sauvegarder l'avatar");
                              return;
                            }
                            if (_onAvatarSaved) _onAvatarSaved(true);
                          });
}
