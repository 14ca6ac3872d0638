#pragma once
// A push button whose caption's "&" letter is left to the window's keyboard dispatcher:
// Qt would otherwise register a competing Alt shortcut every time the caption is set.

#include <QPushButton>

namespace tintscope {

class TButton : public QPushButton {
 public:
  TButton(QWidget* parent, const QString& caption);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
};

}  // namespace tintscope
