/*
 * Decides from the text of a URL alone, without resolving names. HTTPS passes at once, other
 * schemes than plain HTTP fail, and for HTTP the host is cut out and compared with the loopback
 * forms.
 */
#include "engine/net/secure_address.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine::net {

bool IsSecureOrLoopback(std::string_view url) {
  std::string lower(url);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.rfind("https://", 0) == 0) return true;
  if (lower.rfind("http://", 0) != 0) return false;
  std::string rest = lower.substr(7);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  std::string host;
  if (!rest.empty() && rest[0] == '[') {
    // For "[::1]:80" the bracket closes at index 4, so three characters from index 1 give "::1".
    host = rest.substr(1, rest.find(']') == std::string::npos ? std::string::npos : rest.find(']') - 1);
  } else {
    host = rest.substr(0, rest.find(':'));
  }
  if (host == "localhost" || host == "::1") return true;
  // 127.x.y.z, digits and dots only.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return dots == 3;
}

}  // namespace engine::net
