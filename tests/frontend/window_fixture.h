// The main window as the program makes it, with a starter that notes what
// would be started, the wave device on SDL's disk driver, a fresh current
// directory and settings file, and the answering of message boxes.
#pragma once

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "frontend/about_box.h"
#include "frontend/commands.h"
#include "frontend/directory_window.h"
#include "frontend/main_window.h"
#include "frontend/program_starter.h"
#include "tests/support/temp_dir.h"
#include "wavedevice/wave_device.h"

namespace frontend_testing {

class RecordingStarter : public frontend::ProgramStarter {
 public:
  int Start(const frontend::StartRequest& request) override {
    requests.push_back(request);
    return result;
  }
  std::vector<frontend::StartRequest> requests;
  int result = frontend::kStarted;
};

struct SeenBox {
  QString caption;
  QString text;
  QString informative;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Answers the message boxes that appear from now on, one answer each in
// order, and notes what they said. Boxes beyond the answers get Ok.
class BoxAnswers : public QObject {
 public:
  explicit BoxAnswers(std::vector<QMessageBox::StandardButton> answers = {});
  std::vector<SeenBox> seen;

 private:
  void Look();
  std::vector<QMessageBox::StandardButton> m_answers;
  QTimer m_timer;
};

// The main window over a fresh current directory, which is also the start
// directory and holds the program directory "bin" and the settings file.
struct Window {
  explicit Window(const std::filesystem::path& settings = {});
  ~Window();
  template <typename T>
  T* Find(const char* name) const {
    return main->findChild<T*>(name);
  }
  // Runs one of the window's handlers, as its control or timer would.
  void Call(const char* handler) const;
  // A fresh window in the same directory, with the same settings: the next
  // start of the program.
  void Restart();
  // Records into name until the device has captured frames.
  void RecordUntil(const QString& name, size_t frames);
  // The status label as the status timer leaves it.
  QString Status();
  // Feeds the capture device from raw 16-bit samples from now on.
  void Feed(const std::vector<uint8_t>& raw) const;

  testing_support::TempDir dir;
  std::string program_dir;
  std::filesystem::path settings_file;
  wavedevice::WaveDevice device;
  RecordingStarter starter;
  std::unique_ptr<frontend::MainWindow> main;
};

// The directory list's move, as a double click on an item does it.
void ChooseDirectory(QWidget* list, const QString& path);
// The caption as shown, without the mnemonic's mark.
QString Shown(const QString& caption);

}  // namespace frontend_testing
