#pragma once
// Query strings and URL-encoded forms.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

using FieldList = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte except the unreserved A-Z a-z 0-9 - _ . ~ (space is %20,
// UTF-8 letters are their bytes: "é" -> "%C3%A9").
std::string PercentEncode(std::string_view text);

// url + "?" + k1=v1&k2=v2... in the order given, keys and values percent-encoded.
// No fields: the url unchanged. A url that already has a query gets "&" instead of "?".
std::string BuildQuery(std::string_view url, const FieldList& fields);

// k1=v1&k2=v2..., percent-encoded (the body of "application/x-www-form-urlencoded").
std::string EncodeForm(const FieldList& fields);

// Number of characters (UTF-8 code points) of a text.
size_t Utf8Length(std::string_view text);

}  // namespace engine::net
