#pragma once
// A push button as screen readers know it, with its caption's Alt letter as its shortcut.
// Qt's own description reports the caption's shortcut, which TButton leaves empty (the
// keyboard dispatcher owns the keys), and for the default button "Enter" in place of its
// letter: this one reports Alt and the letter, whatever Enter also does.

#include <QAccessibleWidget>

class QPushButton;

namespace tintscope {

class AccessibleButton : public QAccessibleWidget {
 public:
  explicit AccessibleButton(QPushButton* button);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  QPushButton* Button() const;
  QString Shortcut() const;
};

}  // namespace tintscope
