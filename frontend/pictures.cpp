// Rendering the hand from the SVG built into the program.
#include "frontend/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace frontend {

QPixmap HandPicture(QSize size) {
  QSvgRenderer renderer(QStringLiteral(":/assets/hand.svg"));
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return picture;
}

QIcon HandIcon() {
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(HandPicture({side, side}));
  return icon;
}

}  // namespace frontend
