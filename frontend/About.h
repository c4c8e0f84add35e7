// The about box "About".
#pragma once

#include <QDialog>

namespace frontend {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

 public slots:
  void OKButtonClick();

 public:
  // Every way of closing the box (OK, Esc, the window's close button).
  void done(int result) override;

 signals:
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace frontend
