// Tool tips let through or held back for the whole application.
#include "frontend/hint_switch.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>

namespace frontend {

HintSwitch::HintSwitch(QObject* parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

HintSwitch::~HintSwitch() {
  qApp->removeEventFilter(this);
}

bool HintSwitch::eventFilter(QObject* watched, QEvent* event) {
  if (!m_on && event->type() == QEvent::ToolTip) {
    QToolTip::hideText();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace frontend
