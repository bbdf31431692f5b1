#pragma once
// Whether a secret (a password, a device token) may travel to an address: over HTTPS, or
// over plain HTTP only to this machine (localhost, 127.0.0.0/8, ::1).
#include <string_view>

namespace engine::net {

bool IsSecureOrLoopback(std::string_view url);

}  // namespace engine::net
