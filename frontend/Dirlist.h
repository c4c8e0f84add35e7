// The directory window "dir": the listing of a D64 image's directory.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

namespace frontend {

class Tdir : public QWidget {
  Q_OBJECT

 public:
  explicit Tdir(QWidget* parent = nullptr);

  // Clears the list, shows the window in front and lists the image's
  // directory; an image that cannot be read gets the I/O error box.
  void ShowD64Directory(const QString& path);

 public slots:
  void closebClick();

 signals:
  // The window was closed (hidden); the main window takes over again.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QListWidget* m_dirbox;
  QPushButton* m_closeb;
};

}  // namespace frontend
