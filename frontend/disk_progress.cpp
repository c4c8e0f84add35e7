// The events stream read into one state per disk.
#include "frontend/disk_progress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace frontend {

namespace {

QString Who(const DiskState& disk) {
  QString who = QString("Disk %1").arg(disk.number);
  if (!disk.label.isEmpty()) who += ", " + disk.label;
  return who;
}

}  // namespace

QString DiskProgress::Clock(double seconds) {
  const auto s = static_cast<qint64>(seconds);
  return QString("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

DiskState* DiskProgress::Disk(int number) {
  for (DiskState& disk : disks_) {
    if (disk.number == number && disk.take == std::max(take_, 1)) return &disk;
  }
  return nullptr;
}

void DiskProgress::Renamed(int index, const QString& image) {
  if (index >= 0 && index < static_cast<int>(disks_.size())) disks_[index].image = image;
}

std::vector<DiskState> DiskProgress::Result() const {
  std::vector<DiskState> result;
  std::vector<const DiskState*> later;  // proved by a take after the first
  for (const DiskState& disk : disks_) {
    if (disk.take == 1) {
      result.push_back(disk);
    } else if (disk.end == DiskState::End::kProved) {
      later.push_back(&disk);
    }
  }
  for (const DiskState* proved : later) {
    // A failed disk whose directory sector was never read has no label: it
    // is taken for the first such disk.
    const auto open = [&](const QString& label) {
      return std::find_if(result.begin(), result.end(), [&](const DiskState& disk) {
        return disk.take == 1 && disk.end != DiskState::End::kProved && disk.label == label;
      });
    };
    auto same = proved->label.isEmpty() ? result.end() : open(proved->label);
    if (same == result.end()) same = open(QString());
    if (same != result.end()) {
      *same = *proved;
    } else {
      result.push_back(*proved);
    }
  }
  return result;
}

bool DiskProgress::Feed(const QByteArray& line) {
  const QJsonObject e = QJsonDocument::fromJson(line).object();
  const QString event = e.value("event").toString();
  if (event.isEmpty()) return false;
  const int number = e.value("disk").toInt();
  if (event == "recording_begun") {
    ++take_;
    status_.reset();
    return true;
  }
  if (event == "run_ended") {
    status_ = e.value("status").toInt();
    return true;
  }
  if (event == "disk_begun") {
    DiskState disk;
    disk.number = number;
    disk.take = std::max(take_, 1);
    disk.label = e.value("label").toString();
    disk.begun_seconds = e.value("seconds").toDouble();
    disks_.push_back(disk);
    return true;
  }
  DiskState* disk = Disk(number);
  if (disk == nullptr) return true;  // an event of a disk this reader did not see begin
  const int segment = e.value("segment").toInt();
  const auto mark = [&](const QString& what) {
    if (segment < 1) return;
    while (disk->segments.size() < segment) disk->segments.append(QString());
    disk->segments[segment - 1] = what;
  };
  // A proved disk is done: a segment event after its proof belongs to the
  // next disk, whose own begun event has not come yet.
  if (disk->end == DiskState::End::kProved) return true;
  if (event == "segment_read") {
    mark("read");
  } else if (event == "repaired") {
    mark("repaired");
  } else if (event == "segment_failed") {
    mark("failed");
    disk->end = DiskState::End::kFailed;
    disk->reason = e.value("reason").toString();
    disk->failed_segment = segment;
    disk->failed_seconds = e.value("seconds").toDouble();
  } else if (event == "disk_labelled") {
    disk->label = e.value("label").toString();
  } else if (event == "image_proved" || event == "image_failed") {
    disk->image = e.value("image").toString();
    if (!e.value("label").toString().isEmpty()) disk->label = e.value("label").toString();
    disk->end = event == "image_proved" ? DiskState::End::kProved : DiskState::End::kFailed;
    if (event == "image_failed") disk->reason = e.value("reason").toString();
  }
  return true;
}

void DiskProgress::FeedText(const QByteArray& text) {
  partial_ += text;
  for (qsizetype end; (end = partial_.indexOf('\n')) >= 0;) {
    Feed(partial_.left(end));
    partial_.remove(0, end + 1);
  }
}

QStringList DiskProgress::Failures() const {
  QStringList failures;
  for (const DiskState& disk : Result()) {
    if (disk.end == DiskState::End::kFailed) failures << Line(disk);
  }
  return failures;
}

QString DiskProgress::Line(const DiskState& disk) {
  const QString recording =
      disk.take > 1 ? QString("take %1").arg(disk.take) : QString("the recording");
  if (disk.end == DiskState::End::kFailed && disk.failed_segment > 0) {
    return QString("%1: segment %2 failed at %3 of %4")
        .arg(Who(disk))
        .arg(disk.failed_segment)
        .arg(Clock(disk.failed_seconds), recording);
  }
  QString line = QString("%1 at %2").arg(Who(disk), Clock(disk.begun_seconds));
  if (disk.take > 1) line += " of " + recording;
  QStringList parts;
  for (qsizetype i = 0; i < disk.segments.size(); ++i) {
    if (!disk.segments[i].isEmpty())
      parts << QString("segment %1 %2").arg(i + 1).arg(disk.segments[i]);
  }
  if (disk.end == DiskState::End::kProved) parts << disk.image + " proved";
  if (disk.end == DiskState::End::kFailed) {
    parts << QString("the image %1 failed: %2").arg(disk.image, disk.reason);
  }
  return parts.isEmpty() ? line : line + ": " + parts.join(", ");
}

}  // namespace frontend
