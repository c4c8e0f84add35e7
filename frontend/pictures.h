// The open hand, our own drawing, as the window icon and the pictures of
// the Show Info button and the about box.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace frontend {

// The drawing stretched to size.
QPixmap HandPicture(QSize size);
QIcon HandIcon();

}  // namespace frontend
