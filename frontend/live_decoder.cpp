// Feeding the growing recording to the decoder, reading its events and
// moving its images into place.
#include "frontend/live_decoder.h"

#include <unistd.h>

#include <QFileInfo>
#include <algorithm>

namespace frontend {

namespace {

constexpr int kFeedPeriodMs = 200;
constexpr qint64 kPiece = 1 << 16;

bool Has(const std::vector<std::string>& command, const std::string& option) {
  return std::find(command.begin(), command.end(), option) != command.end();
}

// Both files are there and hold the same bytes.
bool Same(const QString& a, const QString& b) {
  QFile one(a);
  QFile other(b);
  if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly)) return false;
  if (one.size() != other.size()) return false;
  while (!one.atEnd()) {
    if (one.read(kPiece) != other.read(kPiece)) return false;
  }
  return true;
}

}  // namespace

QString FreeName(const QDir& dir, const QString& name) {
  const qsizetype dot = name.indexOf('.') < 0 ? name.size() : name.indexOf('.');
  QString candidate = name;
  for (int n = 2; dir.exists(candidate); ++n) {
    candidate = name.left(dot) + "_" + QString::number(n) + name.mid(dot);
  }
  return candidate;
}

LiveDecoder::LiveDecoder(QObject* parent) : QObject(parent) {
  feed_timer_.setInterval(kFeedPeriodMs);
  connect(&feed_timer_, &QTimer::timeout, this, &LiveDecoder::Feed);
  // The screen's lines are not read: they go nowhere.
  process_.setStandardOutputFile(QProcess::nullDevice());
  // No terminal to ask on: the decoder's questions take their safe answers.
  process_.setChildProcessModifier([] { ::setsid(); });
  connect(&process_, &QProcess::readyReadStandardError, this, &LiveDecoder::ReadEvents);
  connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus how) {
    feed_timer_.stop();
    progress_.FeedText(process_.readAllStandardError());
    MoveFinished(true);
    emit Changed();
    emit Ended(how == QProcess::NormalExit ? code : -1);
  });
}

LiveDecoder::~LiveDecoder() {
  // Its owner may be half gone: nothing is told from here on.
  disconnect(&process_, nullptr, this, nullptr);
  if (process_.state() == QProcess::NotRunning) return;
  process_.closeWriteChannel();
  if (!process_.waitForFinished(3000)) process_.kill();
  process_.waitForFinished(1000);
  progress_.FeedText(process_.readAllStandardError());
  MoveFinished(true);
}

QStringList DecoderArguments(const std::vector<std::string>& command, const QString& own_dir,
                             const QStringList& takes) {
  QStringList args;
  for (size_t i = 1; i < command.size(); ++i) args << QString::fromStdString(command[i]);
  if (takes.size() > 1) {
    if (!Has(command, "-a") && !Has(command, "-A")) args << "-A";
    args << "-M";
  }
  if (!Has(command, "-i") && !Has(command, "-I")) args << "-i";  // no name to be typed
  args << "-O:" + own_dir << "--events=-";
  if (takes.isEmpty()) return args << "-";
  return args << takes;
}

bool LiveDecoder::Start(std::vector<std::string> command, const QString& directory,
                        const QString& recording, bool replace, QString& error) {
  recording_.setFileName(recording);
  if (!recording_.open(QIODevice::ReadOnly)) {
    error = recording + ": " + recording_.errorString();
    return false;
  }
  merging_ = false;
  if (!Launch(command, directory, {}, replace, error)) {
    recording_.close();
    return false;
  }
  feed_timer_.start();
  return true;
}

bool LiveDecoder::StartMerge(std::vector<std::string> command, const QString& directory,
                             const QStringList& takes, bool replace, QString& error) {
  if (takes.size() < 2) return false;
  merging_ = true;
  if (!Launch(command, directory, takes, replace, error)) return false;
  process_.closeWriteChannel();  // the takes are files: nothing comes on standard input
  return true;
}

bool LiveDecoder::Launch(const std::vector<std::string>& command, const QString& directory,
                         const QStringList& takes, bool replace, QString& error) {
  if (command.empty()) return false;
  // Beside the images, so that moving them is a rename.
  target_ = QDir(directory);
  own_dir_ = std::make_unique<QTemporaryDir>(target_.filePath(".pavolet-decoding-XXXXXX"));
  if (!own_dir_->isValid()) {
    error = directory + ": " + own_dir_->errorString();
    return false;
  }
  // Kept until everything in it has been moved out.
  own_dir_->setAutoRemove(false);
  replace_ = replace;
  moved_.clear();
  placed_.clear();
  progress_ = DiskProgress();
  finishing_ = false;
  process_.setWorkingDirectory(directory);
  process_.start(QString::fromStdString(command[0]),
                 DecoderArguments(command, own_dir_->path(), takes));
  if (!process_.waitForStarted()) {
    error = process_.errorString();
    QDir(own_dir_->path()).removeRecursively();
    own_dir_.reset();
    return false;
  }
  return true;
}

void LiveDecoder::ReadEvents() {
  progress_.FeedText(process_.readAllStandardError());
  MoveFinished(false);
  emit Changed();
}

void LiveDecoder::MoveFinished(bool everything) {
  if (!own_dir_) return;
  const QDir own(own_dir_->path());
  // An image moved out of this run is never replaced: the decoder no longer
  // sees it, and may give the next disk of that label the same name.
  const auto move = [&](const QString& name, bool replace) {
    // Takes merged read again the disks proved before: the same image is
    // not kept twice.
    if (merging_ && Same(own.filePath(name), target_.filePath(name))) {
      QFile::remove(own.filePath(name));
      placed_.insert(name);
      return name;
    }
    replace = replace && !placed_.contains(name);
    const QString to = replace ? name : FreeName(target_, name);
    if (replace && target_.exists(to)) target_.remove(to);
    if (!QFile::rename(own.filePath(name), target_.filePath(to))) return QString();
    placed_.insert(to);
    return to;
  };
  const std::vector<DiskState>& disks = progress_.disks();
  for (int index = 0; index < static_cast<int>(disks.size()); ++index) {
    const DiskState& disk = disks[index];
    if (disk.end == DiskState::End::kOpen || disk.image.isEmpty() || moved_.contains(index))
      continue;
    const QString name = QFileInfo(disk.image).fileName();
    if (!own.exists(name)) continue;
    const QString to = move(name, replace_);
    if (to.isEmpty()) continue;  // stays where it is, and so does the directory
    moved_.insert(index);
    progress_.Renamed(index, to);
  }
  if (!everything) return;
  // The log, replaced as the decoder replaces it, and an image the decoder
  // left under its temporary name.
  for (const QString& name : own.entryList(QDir::Files | QDir::Hidden)) {
    move(name, replace_ || !name.endsWith(".d64", Qt::CaseInsensitive));
  }
  if (own.isEmpty()) QDir().rmdir(own.path());
  own_dir_.reset();
}

void LiveDecoder::Feed() {
  if (process_.state() != QProcess::Running) return;
  // Only as much as the pipe takes without holding much in memory.
  while (process_.bytesToWrite() < 4 * kPiece) {
    const QByteArray piece = recording_.read(kPiece);
    if (piece.isEmpty()) break;
    process_.write(piece);
  }
  if (finishing_ && recording_.atEnd() && process_.bytesToWrite() == 0) {
    feed_timer_.stop();
    recording_.close();
    process_.closeWriteChannel();
  }
}

void LiveDecoder::Finish() {
  finishing_ = true;
  Feed();
}

}  // namespace frontend
