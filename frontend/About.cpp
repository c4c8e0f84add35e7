// The about box: the hand, the product's name, what it does, OK.
#include "frontend/About.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "frontend/dialogs.h"
#include "frontend/pictures.h"

namespace frontend {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  setModal(false);
  QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  bold.setBold(true);

  auto* panel = new QFrame(this);
  panel->setObjectName("Panel1");
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);

  auto* icon = new QLabel(panel);
  icon->setObjectName("ProgramIcon");
  icon->setPixmap(HandPicture({81, 71}));
  icon->setFixedSize(81, 71);
  icon->setAccessibleName("Brindlex Copy");

  auto* name = new QLabel("Brindlex Copy 1.0 - Pavolet", panel);
  name->setObjectName("ProductName");
  auto* copyright =
      new QLabel("Copyright (c) 2026 the Brindlex Copy developers. MIT License.", panel);
  copyright->setObjectName("Copyright");
  copyright->setWordWrap(true);
  auto* desc = new QLabel(
      "Brindlex Copy is the PC-end of a C64 to PC disk transfer system. Brindlex Copy extracts "
      "disk images saved on tape by your  C64.",
      panel);
  desc->setObjectName("desc");
  desc->setAlignment(Qt::AlignCenter);
  desc->setWordWrap(true);
  for (QLabel* label : {name, copyright, desc}) {
    label->setFont(bold);
    label->setStyleSheet("color: black");
  }

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->addWidget(name);
  names->addWidget(copyright);
  names->addStretch();
  top->addLayout(names, 1);
  auto* inner = new QVBoxLayout(panel);
  inner->addLayout(top);
  inner->addWidget(desc, 1);

  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  setFixedSize(384, 266);
  CentreOnScreen(this);
}

void TAboutBox::OKButtonClick() {
  close();
}

void TAboutBox::done(int result) {
  QDialog::done(result);
  emit Closed();
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (auto* ok = findChild<QPushButton*>("OKButton")) ok->setFocus();
}

}  // namespace frontend
