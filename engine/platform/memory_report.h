#pragma once
// What the process holds, by subsystem, for the memory benchmark (bench/memory): the
// kernel's view (/proc/self/status: peak and current resident set, anonymous and file
// pages; /proc/self/smaps: resident pages per mapped file), the allocator's (mallinfo2: heap
// in use, free but kept, mmapped blocks), and the engine's own byte counters (textures' CPU
// and GPU copies by format, glyph pages, font files, audio clips, the offscreen target).
// Under a software GL (llvmpipe) a texture's "GPU" copy and the offscreen target are heap
// memory of this process too.
// The Host logs it at its destruction when the environment sets PALMARES_MEMORY_REPORT
// (to anything but "0"), as lines "memory: <name> <value> <unit>" on standard output.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

struct TextureBytes {
  std::string format;  // media::TextureFormatName
  size_t count = 0, cpu = 0, gpu = 0;
};

struct MemoryFigures {
  long vmHwmKb = -1, vmRssKb = -1, rssAnonKb = -1, rssFileKb = -1;
  // Resident kB per mapped file name or anonymous kind ([heap], [anon], [stack]), largest first.
  std::vector<std::pair<std::string, long>> mappings;
  size_t heapInUse = 0, heapFree = 0, heapMmapped = 0;
  std::vector<TextureBytes> textures;  // by format, only formats with live textures
  size_t textureCpuKeptBytes = 0;      // CPU copies of textures that are also uploaded
  size_t glyphPages = 0, glyphPageBytes = 0, glyphs = 0, fontFileBytes = 0;
  size_t audioClips = 0, audioClipBytes = 0;
  size_t targetBytes = 0;  // the offscreen target's colour and stencil buffers (0 without one)
};

// targetBytes is the host's to fill in.
MemoryFigures CollectMemoryFigures();
// One "memory: name value unit" line per figure; mappings under 0.5 MB are summed into one.
std::string FormatMemoryReport(const MemoryFigures& figures);
bool MemoryReportRequested();

}  // namespace engine::platform
