/*
 * Converts tagged text into styled runs plus a plain text without tags. ParseRichText scans for
 * '<', lets ParseTag split the tag into name, value and attributes, and hands it to a Parser,
 * whose stacks hold the styles currently open. Tags that are malformed or not understood stay
 * visible as text. EscapeRichText does the opposite job: it wraps text in noparse blocks so that
 * ParseRichText shows it literally. Sprite tags look up their images in SpriteAsset objects
 * registered by name in Resources.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "engine/scene/resources.h"

namespace engine::ui {

const media::Sprite* SpriteAsset::At(int index) const {
  if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
  return &sprites[index];
}

const media::Sprite* SpriteAsset::Find(std::string_view spriteName) const {
  for (auto& s : sprites)
    if (s.Name() == spriteName) return &s;
  return nullptr;
}

void SpriteAsset::Register(std::shared_ptr<SpriteAsset> asset) {
  if (!asset) return;
  // Copied before the call, since the asset is moved from within the same argument list.
  std::string n = asset->name;
  Resources::Add<SpriteAsset>(n, std::move(asset));
}

std::shared_ptr<SpriteAsset> SpriteAsset::Get(const std::string& name) { return Resources::Get<SpriteAsset>(name); }

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Tag {
  bool closing = false;
  std::string name;   // lower case
  std::string value;  // <name=value>
  std::map<std::string, std::string> attributes;
};

// Parses "<...>" starting at text[0] == '<'. Returns the length consumed, 0 if malformed.
size_t ParseTag(std::string_view text, Tag& tag) {
  // The first '>' ends the tag, even inside quotes.
  size_t end = text.find('>');
  if (end == std::string_view::npos) return 0;
  std::string_view body = text.substr(1, end - 1);
  // A second '<' inside means the first one was ordinary text. In "a < b" followed by a real tag,
  // the caller keeps the first '<' as text and finds the tag at the next one.
  if (body.empty() || body.find('<') != std::string_view::npos) return 0;
  if (body.front() == '/') {
    tag.closing = true;
    body.remove_prefix(1);
  }
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  auto readName = [&] {
    size_t s = i;
    while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-' || body[i] == '_')) ++i;
    return Lower(body.substr(s, i - s));
  };
  // A quoted value may hold blanks and may be empty; a bare one ends at the first blank and must
  // have at least one character.
  auto readValue = [&]() -> std::optional<std::string> {
    if (i < body.size() && body[i] == '"') {
      size_t close = body.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string v(body.substr(i + 1, close - i - 1));
      i = close + 1;
      return v;
    }
    size_t s = i;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    if (i == s) return std::nullopt;
    return std::string(body.substr(s, i - s));
  };
  tag.name = readName();
  if (tag.name.empty()) return 0;
  skipSpaces();
  if (i < body.size() && body[i] == '=') {
    ++i;
    skipSpaces();
    // A bare font name runs to the end of the tag: face names hold blanks ("x SDF").
    if (tag.name == "font" && i < body.size() && body[i] != '"') {
      // Takes everything up to the end of the tag, so a bare font name leaves no room for
      // attributes; only trailing blanks are cut.
      std::string_view rest = body.substr(i);
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
      tag.value = std::string(rest);
      return end + 1;
    }
    auto v = readValue();
    if (!v) return 0;
    tag.value = *v;
  }
  while (true) {
    skipSpaces();
    if (i >= body.size()) break;
    std::string key = readName();
    if (key.empty()) return 0;
    skipSpaces();
    if (i >= body.size() || body[i] != '=') return 0;
    ++i;
    skipSpaces();
    auto v = readValue();
    if (!v) return 0;
    // A repeated attribute keeps its last value.
    tag.attributes[key] = *v;
  }
  return end + 1;
}

// A finite number ("nan" and "inf" are not sizes).
std::optional<float> ParseNumber(std::string_view s) {
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be consumed, so "12px" is rejected rather than read as 12.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A sprite index: decimal digits that fit an int ("1.5", "1e3" and "99999999999" are not).
std::optional<int> ParseIndex(std::string_view s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Builds the output while tags open and close. Each of sizes, colors and fonts is a stack whose
// last entry is in force, and an empty stack means the base style. The base is held by reference
// and must outlive the parser. ParseRichText initialises the members by position, so their order
// matters.
struct Parser {
  const RichTextStyle& base;
  const SpriteAsset* sprites;
  RichText out;
  std::vector<float> sizes;
  std::vector<Color> colors;
  std::vector<std::string> fonts;
  int bold = 0;

  RichTextStyle Current() const {
    RichTextStyle s = base;
    if (!sizes.empty()) s.size = sizes.back();
    if (!colors.empty()) s.color = colors.back();
    if (!fonts.empty()) s.font = fonts.back();
    // Tags can only add bold: when the base is bold, closing tags do not remove it.
    s.bold = base.bold || bold > 0;
    return s;
  }

  void AddText(std::string_view t) {
    if (t.empty()) return;
    out.plainText += t;
    RichTextStyle s = Current();
    if (!out.runs.empty()) {
      auto& last = out.runs.back();
      // Text that continues in the same style extends the last run, so a tag without visible
      // effect does not split it. A sprite run is never extended, since text after it needs its
      // own run.
      if (!last.sprite && last.font == s.font && last.bold == s.bold && last.size == s.size &&
          Color(last.color) == s.color) {
        last.text += t;
        return;
      }
    }
    render::TextRun r;
    r.text = std::string(t);
    r.font = s.font;
    r.bold = s.bold;
    r.size = s.size;
    r.color = s.color;
    out.runs.push_back(std::move(r));
  }

  // Appends an inline sprite, or nothing. It returns true either way, so a tag naming a missing
  // sprite or a bad index disappears instead of showing as text.
  bool Sprite(const Tag& tag) {
    const SpriteAsset* asset = sprites;
    std::shared_ptr<SpriteAsset> named;
    std::optional<int> index;
    std::string spriteName;
    if (!tag.value.empty()) {
      // A value of digits is an index into the default asset; any other non-number is the name of
      // a registered asset, which replaces the default even when the lookup finds nothing.
      if (auto n = ParseIndex(tag.value)) {
        index = *n;
      } else if (ParseNumber(tag.value)) {
        return true;  // a number that is no index: no sprite
      } else {
        named = SpriteAsset::Get(tag.value);
        asset = named.get();
      }
    }
    if (auto it = tag.attributes.find("index"); it != tag.attributes.end()) {
      auto n = ParseIndex(it->second);
      if (!n) return true;
      // An index attribute overrides an index given as the tag's value.
      index = *n;
    }
    if (auto it = tag.attributes.find("name"); it != tag.attributes.end()) spriteName = it->second;
    const media::Sprite* sprite = nullptr;
    // A name wins over an index, and a name that is not found does not fall back to the index.
    if (asset) sprite = !spriteName.empty() ? asset->Find(spriteName) : (index ? asset->At(*index) : nullptr);
    if (!sprite) return true;  // a well-formed tag for a missing sprite: dropped
    render::TextRun r;
    RichTextStyle s = Current();
    r.font = s.font;
    r.size = s.size;
    r.color = s.color;
    render::InlineSprite is;
    is.sprite = *sprite;
    // An unreadable color leaves the tint at its default and still shows the sprite.
    if (auto it = tag.attributes.find("color"); it != tag.attributes.end())
      if (auto c = ParseHtmlColor(it->second)) is.tint = *c;
    r.sprite = is;
    out.runs.push_back(std::move(r));
    // The run's own text stays empty; the placeholder marks the sprite's position in plainText and
    // takes up three bytes there.
    out.plainText += "\xEF\xBF\xBC";
    return true;
  }

  // True when the tag was understood (and so is not shown as text).
  bool Apply(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "br" && !tag.closing) {
      AddText("\n");
      return true;
    }
    // Accepted but without effect on the style, so the tags vanish and their text stays as it was.
    if (n == "i" || n == "u") return true;
    if (n == "b") {
      if (tag.closing) {
        // A stray closing tag is ignored; a negative count would swallow the next opening one.
        if (bold > 0) --bold;
      } else {
        ++bold;
      }
      return true;
    }
    if (n == "size") {
      if (tag.closing) {
        if (!sizes.empty()) sizes.pop_back();
        return true;
      }
      std::string v = tag.value;
      bool percent = !v.empty() && v.back() == '%';
      if (percent) v.pop_back();
      auto num = ParseNumber(v);
      if (!num || *num < 0) return false;
      // A percentage refers to the size in force, so nesting multiplies: at size 40, 50% gives 20
      // and another 50% inside it gives 10. Closing each tag goes back one step.
      sizes.push_back(percent ? Current().size * *num / 100.0f : *num);
      return true;
    }
    if (n == "color") {
      if (tag.closing) {
        if (!colors.empty()) colors.pop_back();
        return true;
      }
      auto c = ParseHtmlColor(tag.value);
      if (!c) return false;
      colors.push_back(*c);
      return true;
    }
    if (n == "font") {
      if (tag.closing) {
        if (!fonts.empty()) fonts.pop_back();
        return true;
      }
      if (tag.value.empty()) return false;
      fonts.push_back(tag.value);
      return true;
    }
    if (n == "sprite" && !tag.closing) return Sprite(tag);
    return false;
  }
};

}  // namespace

namespace {

constexpr std::string_view kNoParseEnd = "</noparse>";

// Where the first "</noparse>" (any case) at or after `from` starts; text.size() when none.
size_t FindNoParseEnd(std::string_view text, size_t from) {
  for (size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 1)) {
    // Later matches have even less room, so the search can end here.
    if (at + kNoParseEnd.size() > text.size()) break;
    bool same = true;
    for (size_t k = 0; k < kNoParseEnd.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(text[at + k])) == kNoParseEnd[k];
    if (same) return at;
  }
  return text.size();
}

}  // namespace

std::string EscapeRichText(std::string_view text) {
  if (text.find('<') == std::string_view::npos) return std::string(text);  // no tag can start
  // A "</noparse>" of the text itself is split after its '<': the first part closes, the rest
  // opens a new block, so both show as written.
  std::string out = "<noparse>";
  size_t from = 0;
  for (size_t at = FindNoParseEnd(text, 0); at < text.size(); at = FindNoParseEnd(text, from)) {
    // The piece includes the '<' of the closing tag found, and the next piece starts with its '/'.
    // Neither block then contains a complete closing tag that would end it early.
    out.append(text.substr(from, at + 1 - from));
    out += "</noparse><noparse>";
    from = at + 1;
  }
  out.append(text.substr(from));
  out += "</noparse>";
  return out;
}

// Without richText the whole input becomes a single run in the base style, tags included, and
// empty input gives no run.
RichText ParseRichText(std::string_view text, const RichTextStyle& base, const SpriteAsset* sprites, bool richText) {
  Parser p{base, sprites, {}, {}, {}, {}, 0};
  if (!richText) {
    p.AddText(text);
    return std::move(p.out);
  }
  // Everything before plainStart has been emitted or dropped as a tag; the text from there to i is
  // still waiting to be added.
  size_t plainStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    // Has to be fresh for each attempt, because ParseTag sets fields but never clears them, and
    // may fail after setting some.
    Tag tag;
    size_t len = ParseTag(text.substr(i), tag);
    if (len == 0) {
      // Only the '<' is passed over. It stays in the waiting text, and the characters after it are
      // scanned again for a tag.
      ++i;
      continue;
    }
    // Flush the text before the tag with the style in force.
    std::string_view before = text.substr(plainStart, i - plainStart);
    // Must happen before Apply, which changes the stacks and would give this text the style that
    // follows the tag.
    p.AddText(before);
    if (tag.name == "noparse") {
      i += len;
      // A closing noparse without an opening one is dropped.
      if (!tag.closing) {
        const size_t end = FindNoParseEnd(text, i);
        p.AddText(text.substr(i, end - i));
        // Without an end tag, end is text.size() and the sum would pass it; the min stops at the
        // end, so an open block runs to the end of the text.
        i = std::min(text.size(), end + kNoParseEnd.size());
      }
      plainStart = i;
    } else if (p.Apply(tag)) {
      i += len;
      plainStart = i;
    } else {
      // Not ours: shown as written.
      p.AddText(text.substr(i, len));
      i += len;
      plainStart = i;
    }
  }
  // Adds the tail after the last tag. When the text ends with a tag this is empty, and AddText
  // ignores it.
  p.AddText(text.substr(plainStart));
  // The explicit move is needed because a member of a local object is not moved implicitly on
  // return.
  return std::move(p.out);
}

}  // namespace engine::ui
