// The device's push registration with the server.
#include "client/data/data_handler.h"
#include "engine/cloud/push_client.h"
#include "engine/core/log.h"
#include "engine/device/device_id.h"
#include "engine/net/secure_address.h"

void DataHandler::RequestSendPushToken(const std::optional<std::string>& _token,
                                       const std::optional<std::string>& _deviceType, ResponseCallback _OnComplete) {
  const std::string url = Urls().SendPushToken();
  // The token addresses this device: it goes to the server only over HTTPS or to this machine.
  if (!engine::net::IsSecureOrLoopback(url)) {
    engine::Log::Warning("Le jeton de notification n'est envoyé qu'en HTTPS ou à cette machine.");
    engine::Log::Warning("Impossible d'envoyer le token");
    // The callback runs before this method returns, and null is also what it gets when the server
    // does not answer.
    if (_OnComplete) _OnComplete(nullptr);
    return;
  }
  // An absent token or type is sent as an empty field, so the four fields are present in each
  // registration.
  StringDictionary fields{{"registration_id", _token.value_or("")},
                          {"type", _deviceType.value_or("")},
                          {"active", "true"},
                          {"device_id", engine::device::DeviceId()}};
  // A failure is logged and then still passed on, so the caller can react to it.
  SendPlain(HttpMethod::Post, url, std::move(fields), [_OnComplete](HttpResponse* response) {
    if (!response || !response->IsSuccess()) engine::Log::Warning("Impossible d'envoyer le token");
    if (_OnComplete) _OnComplete(response);
  });
}

// Clears the handler's own copy of the token as well as the push client's device, so that the two
// do not disagree. It sends no request of its own.
void DataHandler::ForgetPushDevice() {
  PushToken.clear();
  engine::cloud::PushClient::ForgetDevice();
}
