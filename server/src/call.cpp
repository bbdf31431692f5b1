/*
 * Turns request text into checked values and handler results into JSON responses. Field looks a
 * name up, and the typed readers pass its text through the strict parsers, throwing HttpError when
 * it does not fit, so handlers need no checks of their own for form. Send and SendText fill in the
 * response. For lists, PageNumber reads the requested page and PageEnvelope wraps the rows with
 * the links from PageLinksOf, which also refuses a page past the end.
 */
#include "server/src/call.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace palmares::server {

// The whole text must be the number: "42x", " 42" and "+42" are refused, and so is a value beyond
// 64 bits. Twenty characters are just enough for the longest one, "-9223372036854775808".
std::optional<int64_t> ParseInt64(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(const std::string& text) {
  if (text.empty() || text.size() > 40) return std::nullopt;
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars accepts "nan"; NaN is the one value unequal to itself, so the last test turns it
  // away.
  if (ec != std::errc() || ptr != end || value != value) return std::nullopt;
  return value;
}

bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // The digits are checked first so that the std::stoi calls below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
  if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 2000-02-29 passes because 2000 divides by 400; 1900-02-29 fails, as 1900 divides by 100 but
  // not by 400.
  return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// An empty day counts as no day. The text is not checked to be a date here.
Json DateTimeJson(const std::optional<std::string>& day) {
  if (!day || day->empty()) return nullptr;
  return *day + "T00:00:00Z";
}

Json OptJson(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }
Json OptJson(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

std::string NowIso() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // gmtime_r fills the caller's own struct, where gmtime would share one buffer between threads.
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

// Parameters win over a multipart part of the same name. A field sent empty comes back as an empty
// string, not as nullopt.
std::optional<std::string> Call::Field(const std::string& name) const {
  if (req.has_param(name.c_str())) return req.get_param_value(name.c_str());
  if (req.has_file(name.c_str())) return req.get_file_value(name.c_str()).content;
  return std::nullopt;
}

std::string Call::RequireField(const std::string& name) const {
  auto value = Field(name);
  if (!value) throw HttpError{400, "Champ manquant : « " + name + " »."};
  return *value;
}

int64_t Call::IntField(const std::string& name) const {
  // A field that is present but empty also gets a 400 here, while OptIntField takes it as absent.
  auto value = ParseInt64(RequireField(name));
  if (!value) throw HttpError{400, "Le champ « " + name + " » doit être un nombre entier."};
  return *value;
}

std::optional<int64_t> Call::OptIntField(const std::string& name) const {
  auto text = Field(name);
  if (!text || text->empty()) return std::nullopt;
  auto value = ParseInt64(*text);
  if (!value) throw HttpError{400, "Le champ « " + name + " » doit être un nombre entier."};
  return value;
}

// What follows the separator is dropped unread: "2024-03-05T99" gives "2024-03-05".
std::string Call::DateField(const std::string& name) const {
  std::string text = RequireField(name);
  // A date-time is accepted and cut to its date.
  if (text.size() > 10 && (text[10] == 'T' || text[10] == ' ')) text = text.substr(0, 10);
  if (!IsDate(text)) throw HttpError{400, "Le champ « " + name + " » doit être une date aaaa-mm-jj."};
  return text;
}

int64_t Call::IdArg(size_t i) const {
  // An index past the route's segments is answered like a malformed id instead of reading outside
  // `args`.
  auto value = i < args.size() ? ParseInt64(args[i]) : std::nullopt;
  if (!value || *value <= 0) throw HttpError{400, "Identifiant invalide."};
  return *value;
}

void Call::Send(int status, const Json& body) const {
  res.status = status;
  // With `replace`, invalid UTF-8 in a string becomes U+FFFD; the default handler would make dump
  // throw.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json; charset=utf-8");
}

void Call::SendText(int status, std::string json) const {
  res.status = status;
  res.body = std::move(json);
  res.set_header("Content-Type", "application/json; charset=utf-8");
}

int PageNumber(const Call& call) {
  if (!call.req.has_param("page")) return 1;
  auto value = ParseInt64(call.req.get_param_value("page"));
  // The upper bound also keeps the cast to int below from losing digits.
  if (!value || *value < 1 || *value > 1'000'000) throw HttpError{400, "Numéro de page invalide."};
  return static_cast<int>(*value);
}

std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters for bytes above 127, which index `hex` from 0 to 15: "é" in UTF-8
  // becomes "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == ',') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

PageLinks PageLinksOf(const Call& call, int64_t count, int page, int pageSize) {
  // Page 1 is accepted even when the list is empty. With 101 items at 50 a page, page 3 starts at
  // 100 and passes, while page 4 starts at 150 and gets the 404.
  if (page > 1 && static_cast<int64_t>(page - 1) * pageSize >= count) throw HttpError{404, "invalid page"};
  auto link = [&](int target) {
    std::string url = "http://" + call.selfAuthority + call.req.path + "?";
    for (const auto& [key, value] : call.req.params) {
      if (key == "page") continue;
      url += PercentEncode(key) + "=" + PercentEncode(value) + "&";
    }
    url += "page=" + std::to_string(target);
    return url;
  };
  PageLinks links;
  // A last page that is exactly full has no next: 100 items at 50 a page stop at page 2, as 100 <
  // 100 is false.
  if (static_cast<int64_t>(page) * pageSize < count) links.next = link(page + 1);
  if (page > 1) links.previous = link(page - 1);
  return links;
}

// `count` is the size of the whole list, while `results` must already be cut to this page.
Json PageEnvelope(const Call& call, int64_t count, int page, int pageSize, Json results) {
  const PageLinks links = PageLinksOf(call, count, page, pageSize);
  Json out;
  out["count"] = count;
  out["next"] = links.next ? Json(*links.next) : Json(nullptr);
  out["previous"] = links.previous ? Json(*links.previous) : Json(nullptr);
  out["results"] = std::move(results);
  return out;
}

}  // namespace palmares::server
