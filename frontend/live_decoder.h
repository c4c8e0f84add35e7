// The decoder reading a recording while it is made. The recording streams
// into a file whose header is brought up to date only now and then, so the
// decoder is given the file's bytes through a pipe, as they are written, and
// reads its standard input to the end the way it reads a tape as it comes;
// the end of the pipe is the end of the recording. What it finds comes back
// through its events stream, never from its screen.
//
// Nobody can answer the decoder's questions while it follows a recording: it
// runs in a session of its own, without a terminal, names each image after
// its label in a directory of its own inside the target directory, and each
// image it has finished is moved into the target directory, under a new name
// (NAME_2.D64, ...) where a file is in the way and replacing was not chosen.
#pragma once

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "frontend/disk_progress.h"

namespace frontend {

class LiveDecoder final : public QObject {
  Q_OBJECT

 public:
  explicit LiveDecoder(QObject* parent = nullptr);
  ~LiveDecoder() override;

  // Starts command (the decoder's path and options, without a recording) on
  // standard input, its images into directory (replacing files there only
  // when replace is set), fed from recording as it grows. False, with the
  // reason, when it cannot start.
  bool Start(std::vector<std::string> command, const QString& directory, const QString& recording,
             bool replace, QString& error);
  // Starts command on takes, two plays or more of one tape, merged (-M):
  // each disk is kept from the take that proves it. Nothing is fed.
  bool StartMerge(std::vector<std::string> command, const QString& directory,
                  const QStringList& takes, bool replace, QString& error);
  // The recording is complete: what is left of it is sent and the pipe
  // closed, so that the decoder ends (Ended follows).
  void Finish();
  qint64 processId() const { return process_.processId(); }
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  // Started by StartMerge.
  bool Merging() const { return merging_; }
  const DiskProgress& progress() const { return progress_; }

 signals:
  void Changed();
  void Ended(int status);

 private:
  bool Launch(const std::vector<std::string>& command, const QString& directory,
              const QStringList& takes, bool replace, QString& error);
  void Feed();
  void ReadEvents();
  // Moves each finished image, and at the end everything else the decoder
  // left (its log), into the target directory.
  void MoveFinished(bool everything);

  QProcess process_;
  QFile recording_;
  QTimer feed_timer_;
  DiskProgress progress_;
  std::unique_ptr<QTemporaryDir> own_dir_;
  QDir target_;
  bool replace_ = false;
  QSet<int> moved_;  // disks (their places in the list) whose images are in the target directory
  QSet<QString> placed_;  // the names they were given there
  bool finishing_ = false;
  bool merging_ = false;
};

// The decoder's arguments after its path: command's options, images named
// after their labels into own_dir, events on standard error, and the
// recording: standard input without takes, else the takes, merged.
QStringList DecoderArguments(const std::vector<std::string>& command, const QString& own_dir,
                             const QStringList& takes);

// name in dir, or, when a file of that name is there, NAME_2.EXT (then _3,
// ...), the number before the extension.
QString FreeName(const QDir& dir, const QString& name);

}  // namespace frontend
