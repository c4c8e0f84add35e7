// The application-wide hint switch: with it off, no control shows its tool
// tip. The tips stay set, so they remain the controls' accessible
// descriptions.
#pragma once

#include <QObject>

namespace frontend {

class HintSwitch : public QObject {
  Q_OBJECT

 public:
  explicit HintSwitch(QObject* parent = nullptr);
  ~HintSwitch() override;
  void SetOn(bool on) { m_on = on; }
  bool On() const { return m_on; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_on = true;
};

}  // namespace frontend
