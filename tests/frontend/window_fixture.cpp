// The window fixture and the message box answers.
#include "tests/frontend/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frontend/directory_list_box.h"
#include "tests/frontend/sound_input.h"

namespace frontend_testing {

BoxAnswers::BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers)) {
  connect(&m_timer, &QTimer::timeout, this, &BoxAnswers::Look);
  m_timer.start(5);
}

void BoxAnswers::Look() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  const QAbstractButton* chosen = box->defaultButton();
  seen.push_back({box->windowTitle(), box->text(), box->informativeText(), box->icon(),
                  chosen != nullptr ? box->standardButton(const_cast<QAbstractButton*>(chosen))
                                    : QMessageBox::NoButton});
  const size_t n = seen.size() - 1;
  const QMessageBox::StandardButton answer = n < m_answers.size() ? m_answers[n] : QMessageBox::Ok;
  QAbstractButton* button = box->button(answer);
  if (button == nullptr) button = box->buttons().front();
  button->click();
}

Window::Window(const std::filesystem::path& settings) {
  std::filesystem::create_directory(dir.path() / "bin");
  program_dir = (dir.path() / "bin").string();
  settings_file = settings.empty() ? dir.path() / "config" / "pavolet.conf" : settings;
  qputenv("SDL_DISKAUDIOFILE", (dir.path() / "played.raw").string().c_str());
  Restart();
}

void Window::Restart() {
  main.reset();
  main = std::make_unique<frontend::MainWindow>(frontend::FrontEndHost{
      device, starter, program_dir, QString::fromStdString(settings_file.string())});
  main->show();
}

Window::~Window() {
  main.reset();
}

void Window::Call(const char* handler) const {
  QVERIFY2(QMetaObject::invokeMethod(main.get(), handler, Qt::DirectConnection), handler);
}

void Window::RecordUntil(const QString& name, size_t frames) {
  constexpr int kWaitMs = 60000;  // a bound for a stuck device, not a measure
  main->findChild<QLineEdit*>("soundName")->setText(name);
  main->findChild<QPushButton*>("record")->click();
  QCOMPARE(device.Mode(), wavedevice::wave_mode::kRecording);
  QTRY_VERIFY_WITH_TIMEOUT(device.Frames() >= frames, kWaitMs);
}

void Window::Feed(const std::vector<uint8_t>& raw) const {
  frontend_testing::Feed(dir.path() / "input.raw", raw);
}

QString Window::Status() {
  Call("ShowStatus");
  return main->findChild<QLabel*>("status")->text();
}

void ChooseDirectory(QWidget* list, const QString& path) {
  QVERIFY(static_cast<frontend::DirectoryListBox*>(list)->SetDirectory(path));
}

QString Shown(const QString& caption) {
  return QString(caption).remove('&');
}

}  // namespace frontend_testing
