// What the decoder's events stream says of each disk, as the window shows
// it while a recording is decoded: fed the stream's lines as they come.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace frontend {

struct DiskState {
  int number = 0;  // from 1 in its take
  int take = 1;    // the recording it was read from, when several are merged
  QString label;   // empty until the directory sector is read
  double begun_seconds = 0;
  QStringList segments;  // "read", "repaired" or "failed", segment 1 first
  QString image;
  enum class End { kOpen, kProved, kFailed } end = End::kOpen;
  QString reason;  // why a segment or the image failed
  int failed_segment = 0;
  double failed_seconds = 0;
};

class DiskProgress {
 public:
  // One line of the stream; a line that is no event is ignored. False for it.
  bool Feed(const QByteArray& line);
  // Every line of a piece of the stream; a line cut off at its end is kept
  // for the next piece.
  void FeedText(const QByteArray& text);

  // Every disk of every take, as read.
  const std::vector<DiskState>& disks() const { return disks_; }
  // The disks of the first take, each failed one replaced by the disk of
  // the same label a later take proved, then disks only later takes met.
  std::vector<DiskState> Result() const;
  // The image of disks()[index] has been given another name (moved by its
  // reader).
  void Renamed(int index, const QString& image);
  // The run's exit status once its end has been read.
  std::optional<int> status() const { return status_; }
  // The line of each disk of the result that failed.
  QStringList Failures() const;
  // One line for a disk, as the disk list shows it: "Disk 1, GAMES 1 at
  // 0:01: segment 1 read, segment 2 repaired", then the image proved or
  // failed; a disk whose segment failed says only where: "Disk 3, GAMES 2:
  // segment 2 failed at 12:34 of the recording".
  static QString Line(const DiskState& disk);
  static QString Clock(double seconds);

 private:
  DiskState* Disk(int number);

  std::vector<DiskState> disks_;
  int take_ = 0;
  std::optional<int> status_;
  QByteArray partial_;
};

}  // namespace frontend
