#pragma once
// A push button whose caption's "&" letter is left to the window's keyboard dispatcher:
// Qt would otherwise register a competing Alt shortcut every time the caption is set.

#include <QPushButton>

namespace tintscope {

// Keeps a default button's face still, as Windows 10 and 11 draw it: Qt's native Windows style
// pulses it, which repaints a window nothing changed in twice a second for as long as it is
// active. Hover and press transitions go on. Lasts as long as the button.
void KeepDefaultFaceStill(QPushButton& button);

class TButton : public QPushButton {
 public:
  TButton(QWidget* parent, const QString& caption);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
};

}  // namespace tintscope
