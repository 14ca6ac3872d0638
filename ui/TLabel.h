#pragma once
// A caption with an "&" before the letter that selects it. Choosing the letter focuses the
// label's control, when it has one. It draws the underline itself and registers no shortcut:
// the window's keyboard dispatcher decides what a letter does.

#include <QString>
#include <QWidget>

namespace tintscope {

class TLabel : public QWidget {
 public:
  TLabel(QWidget* parent, const QString& caption);

  const QString& Caption() const { return caption_; }
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QWidget* focusControl_ = nullptr;
};

}  // namespace tintscope
