#pragma once
// A caption with an "&" before the letter that selects it. Choosing the letter focuses the
// label's control, when it has one. It draws the underline itself and registers no shortcut:
// the window's keyboard dispatcher decides what a letter does.
// It is a QLabel whose buddy is that control, with the caption's text less its "&": screen
// readers then hear the label as the field's own ("R, 51"), and Qt, finding no "&" in the
// text, grabs no Alt shortcut of its own.

#include <QLabel>
#include <QString>

namespace tintscope {

class TLabel : public QLabel {
 public:
  TLabel(QWidget* parent, const QString& caption);

  const QString& Caption() const { return caption_; }
  QWidget* FocusControl() const { return buddy(); }
  void SetFocusControl(QWidget* control) { setBuddy(control); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace tintscope
