// The window fixture and the message box answers.
#include "tests/frontend/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "frontend/file_controls.h"

namespace frontend_testing {

BoxAnswers::BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers)) {
  connect(&m_timer, &QTimer::timeout, this, &BoxAnswers::Look);
  m_timer.start(5);
}

void BoxAnswers::Look() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) return;
  seen.push_back({box->windowTitle(), box->text(), box->icon()});
  const size_t n = seen.size() - 1;
  const QMessageBox::StandardButton answer = n < m_answers.size() ? m_answers[n] : QMessageBox::Ok;
  QAbstractButton* button = box->button(answer);
  if (button == nullptr) button = box->buttons().front();
  button->click();
}

Window::Window() {
  std::filesystem::create_directory(dir.path() / "bin");
  program_dir = (dir.path() / "bin").string();
  qputenv("SDL_DISKAUDIOFILE", (dir.path() / "played.raw").string().c_str());
  main =
      std::make_unique<frontend::TFileCtrls>(frontend::FrontEndHost{device, starter, program_dir});
  about = std::make_unique<frontend::TAboutBox>();
  dirWindow = std::make_unique<frontend::Tdir>();
  main->AttachForms(*about, *dirWindow);
  main->show();
}

Window::~Window() {
  dirWindow.reset();
  about.reset();
  main.reset();
}

void ChooseDirectory(QWidget* list, const QString& path) {
  QVERIFY(static_cast<frontend::DirectoryListBox*>(list)->SetDirectory(path));
}

}  // namespace frontend_testing
