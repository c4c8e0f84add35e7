// Where tracks and sectors lie in the image.
#include <stdexcept>

#include "tools/d64/d64.h"

namespace d64 {

int SectorsOnTrack(int track) {
  if (track < 1 || track > kTracks) throw std::out_of_range("no such track");
  if (track <= 17) return 21;
  if (track <= 24) return 19;
  if (track <= 30) return 18;
  return 17;
}

bool IsSector(int track, int sector) {
  return track >= 1 && track <= kTracks && sector >= 0 && sector < SectorsOnTrack(track);
}

size_t SectorOffset(int track, int sector) {
  if (sector < 0 || sector >= SectorsOnTrack(track)) throw std::out_of_range("no such sector");
  size_t before = 0;
  for (int t = 1; t < track; ++t) before += static_cast<size_t>(SectorsOnTrack(t));
  return (before + static_cast<size_t>(sector)) * kSectorSize;
}

}  // namespace d64
