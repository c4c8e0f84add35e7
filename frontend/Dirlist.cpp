// The directory window: a list in the fixed-pitch font and "Close".
#include "frontend/Dirlist.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QVBoxLayout>

#include "frontend/d64_listing.h"
#include "frontend/dialogs.h"

namespace frontend {

Tdir::Tdir(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_dirbox(new QListWidget(this)),
      m_closeb(new QPushButton("Close", this)) {
  setObjectName("dir");
  setWindowTitle("dir");
  resize(367, 540);
  m_dirbox->setObjectName("dirbox");
  m_dirbox->setAccessibleName("Directory");
  m_dirbox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_dirbox->setUniformItemSizes(true);
  m_closeb->setObjectName("closeb");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_dirbox);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_closeb);
  row->addStretch();
  layout->addLayout(row);
  connect(m_closeb, &QPushButton::clicked, this, &Tdir::closebClick);
}

void Tdir::ShowD64Directory(const QString& path) {
  m_dirbox->clear();
  if (!isVisible()) CentreOnScreen(this);
  show();
  raise();
  activateWindow();
  const D64Listing listing = ListD64File(path.toStdString());
  for (const std::string& line : listing.lines) {
    // Windows character set: the bytes the listing makes are ASCII and 163.
    m_dirbox->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  }
  if (listing.error != 0) IoErrorBox(this, "Cannot read " + path, listing.error);
}

void Tdir::closebClick() {
  close();
}

void Tdir::closeEvent(QCloseEvent* event) {
  event->accept();
  emit Closed();
}

}  // namespace frontend
