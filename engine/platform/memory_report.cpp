/*
 * Takes a snapshot of the process's memory and turns it into text in two separate steps.
 * CollectMemoryFigures fills one MemoryFigures from the proc files, then the allocator, then the
 * texture, font and audio counters. FormatMemoryReport reads nothing but that struct, so
 * targetBytes has to be set between the two calls or it prints as 0.
 */
#include "engine/platform/memory_report.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "engine/media/texture.h"
#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"

namespace engine::platform {
namespace {

void ReadStatus(MemoryFigures& f) {
  std::ifstream in("/proc/self/status");
  std::string line;
  struct Field {
    const char* key;
    long* out;
  } fields[] = {{"VmHWM:", &f.vmHwmKb}, {"VmRSS:", &f.vmRssKb}, {"RssAnon:", &f.rssAnonKb}, {"RssFile:", &f.rssFileKb}};
  // strtol skips the padding after the key and stops at the " kB" suffix, so the number needs no
  // further parsing.
  while (std::getline(in, line))
    for (auto& field : fields)
      if (line.rfind(field.key, 0) == 0) *field.out = std::strtol(line.c_str() + std::strlen(field.key), nullptr, 10);
}

// Relies on line order: a mapping's header line sets `current`, and the Rss line below it is added
// to that name. Segments of one file are summed, as are files in different directories that share
// a base name.
std::vector<std::pair<std::string, long>> ReadMappings() {
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, long> byName;
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const size_t dash = line.find('-'), space = line.find(' ');
    // A hex digit alone doesn't mark a header, since "AnonHugePages:" starts with one too; the
    // address range also has a dash before the first space.
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && dash < space) {
      // "start-end perms offset dev inode   path"
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields, path);
      // With no path, find_first_not_of gives npos and erase clears the whole string, which leads
      // to "[anon]".
      path.erase(0, path.find_first_not_of(' '));
      if (path.empty()) path = "[anon]";
      const size_t slash = path.rfind('/');
      current = slash == std::string::npos ? path : path.substr(slash + 1);
      // Report lines are split by spaces, so a name such as "a.so (deleted)" becomes
      // "a.so_(deleted)".
      std::replace(current.begin(), current.end(), ' ', '_');
    } else if (line.rfind("Rss:", 0) == 0) {
      byName[current] += std::strtol(line.c_str() + 4, nullptr, 10);
    }
  }
  std::vector<std::pair<std::string, long>> out(byName.begin(), byName.end());
  // The map delivers names alphabetically and the stable sort keeps that order among equal sizes.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.second > b.second; });
  return out;
}

}  // namespace

MemoryFigures CollectMemoryFigures() {
  MemoryFigures f;
  ReadStatus(f);
  f.mappings = ReadMappings();
  struct mallinfo2 mi = mallinfo2();
  // uordblks leaves out blocks the allocator got by mmap, so they are added; heapMmapped is
  // therefore a part of heapInUse, not an extra to it.
  f.heapInUse = mi.uordblks + mi.hblkhd;
  f.heapFree = mi.fordblks;
  f.heapMmapped = mi.hblkhd;
  for (auto& t : media::TextureRegistry::Live()) {
    const std::string format = media::TextureFormatName(t->Format());
    auto it = std::find_if(f.textures.begin(), f.textures.end(), [&](auto& b) { return b.format == format; });
    // insert returns an iterator into the possibly reallocated vector, so `it` is valid for the
    // sums below.
    if (it == f.textures.end()) it = f.textures.insert(f.textures.end(), TextureBytes{format});
    ++it->count;
    it->cpu += t->CpuBytes();
    it->gpu += t->GpuBytes();
    // These bytes are also in the format's cpu sum; adding the two would count them twice.
    if (t->Gpu()) f.textureCpuKeptBytes += t->CpuBytes();
  }
  if (auto* fonts = render::FontRegistry::DefaultIfCreated()) {
    f.glyphPages = fonts->Atlas().Pages().size();
    f.glyphPageBytes = fonts->Atlas().PageBytes();
    f.glyphs = fonts->Atlas().GlyphCount();
    f.fontFileBytes = fonts->FontFileBytes();
  }
  f.audioClips = audio::AudioClip::LiveCount();
  f.audioClipBytes = audio::AudioClip::LiveBytes();
  return f;
}

std::string FormatMemoryReport(const MemoryFigures& f) {
  std::string out;
  auto line = [&out](const std::string& name, double value, const char* unit) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "memory: %s %.2f %s\n", name.c_str(), value, unit);
    out += buf;
  };
  auto mb = [](size_t bytes) { return double(bytes) / (1024.0 * 1024.0); };
  line("vm_hwm", double(f.vmHwmKb) / 1024.0, "MB");
  line("vm_rss", double(f.vmRssKb) / 1024.0, "MB");
  line("rss_anon", double(f.rssAnonKb) / 1024.0, "MB");
  line("rss_file", double(f.rssFileKb) / 1024.0, "MB");
  long small = 0;
  for (auto& [name, kb] : f.mappings) {
    // A 512 kB mapping gets its own line, while 300 kB and 200 kB together show as 0.49 MB under
    // other_mappings.
    if (kb >= 512) line("rss:" + name, double(kb) / 1024.0, "MB");
    else small += kb;
  }
  line("rss:other_mappings", double(small) / 1024.0, "MB");
  line("heap_in_use", mb(f.heapInUse), "MB");
  line("heap_free_kept", mb(f.heapFree), "MB");
  line("heap_mmapped", mb(f.heapMmapped), "MB");
  line("offscreen_target", mb(f.targetBytes), "MB");
  for (auto& t : f.textures) {
    line("textures:" + t.format, double(t.count), "live");
    line("texture_cpu:" + t.format, mb(t.cpu), "MB");
    line("texture_gpu:" + t.format, mb(t.gpu), "MB");
  }
  line("texture_cpu_kept_after_upload", mb(f.textureCpuKeptBytes), "MB");
  line("glyph_pages", double(f.glyphPages), "pages");
  line("glyph_page_cpu", mb(f.glyphPageBytes), "MB");
  line("glyphs", double(f.glyphs), "glyphs");
  line("font_files", mb(f.fontFileBytes), "MB");
  line("audio_clips", double(f.audioClips), "clips");
  line("audio_clip_bytes", mb(f.audioClipBytes), "MB");
  return out;
}

// Unset, empty and exactly "0" mean no; other values, even "00" or "false", mean yes.
bool MemoryReportRequested() {
  const char* v = std::getenv("PALMARES_MEMORY_REPORT");
  return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace engine::platform
