// The directory window: a list in the system's fixed-pitch font, a note
// when the image lists nothing, and "Close".
#include "frontend/directory_window.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "formats/d64_layout.h"
#include "frontend/d64_listing.h"
#include "frontend/dialogs.h"

namespace frontend {

namespace {

constexpr QSize kDesignedSize(367, 540);

}  // namespace

DirectoryWindow::DirectoryWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_listing(new QListWidget(this)),
      m_note(new QLabel(this)),
      m_close(new QPushButton("&Close", this)) {
  setObjectName("directoryWindow");
  setWindowTitle("dir");
  m_listing->setObjectName("listing");
  m_listing->setAccessibleName("Directory");
  m_listing->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  m_listing->setUniformItemSizes(true);
  m_note->setObjectName("note");
  m_note->setWordWrap(true);
  m_note->setVisible(false);
  m_close->setObjectName("close");
  m_close->setAccessibleName("Close");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_listing, 1);
  layout->addWidget(m_note);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_close);
  row->addStretch();
  layout->addLayout(row);
  connect(m_close, &QPushButton::clicked, this, &DirectoryWindow::CloseClicked);
}

void DirectoryWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel) ||
      (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier)) {
    CloseClicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void DirectoryWindow::ShowD64Directory(const QString& path) {
  m_listing->clear();
  const QFileInfo file(path);
  setWindowTitle("dir - " + file.fileName());
  if (!isVisible()) {
    // The designed size, or less on a screen that does not hold it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(kDesignedSize.width(), room.width()),
           std::min(kDesignedSize.height(), room.height() - 32));
    CentreOnScreen(this);
  }
  show();
  raise();
  activateWindow();
  const D64Listing listing = ListD64File(path.toStdString());
  for (const std::string& line : listing.lines) {
    // Windows character set: the bytes the listing makes are ASCII and 163.
    m_listing->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  }
  m_note->setVisible(listing.lines.empty() && listing.error == 0);
  if (m_note->isVisible()) {
    m_note->setText(file.fileName() + " lists nothing: it is not a D64 disk image. At " +
                    QString::number(file.size()) +
                    " bytes it ends before the directory's place (a disk image holds " +
                    QString::number(d64::kImageSize) + " bytes).");
  }
  if (listing.error != 0) IoErrorBox(this, "Cannot read " + path, listing.error);
}

void DirectoryWindow::CloseClicked() {
  close();
}

}  // namespace frontend
