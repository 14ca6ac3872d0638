#pragma once
// A group box that can hold the focus itself, as the window's does at opening, while being
// no Tab stop. Qt's would hand the focus on to its first child.

#include <QGroupBox>

namespace tintscope {

class TGroupBox : public QGroupBox {
 public:
  TGroupBox(QWidget* parent, const QString& caption);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace tintscope
