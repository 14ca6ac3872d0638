#pragma once
// The window's keyboard rules, which Qt only offers inside dialogs and then differently:
// - Enter clicks the focused push button, else the default button; Esc clicks the cancel
//   button; both only with no Shift, Ctrl or Alt held.
// - The "&" letter of a caption, with Alt, or alone while the focus is not in a text field,
//   matched without regard to case. The controls are asked in their given order and the
//   first whose letter matches takes the key: a button is clicked, a label focuses its
//   control (or nothing, when it has none). Commands without a control of their own (opening
//   a companion window) take their letters the same way, asked after the controls.
// - Tab and Shift+Tab move through the given order, wrapping round.
// - The Menu key and Shift+F10 open the focused control's context menu (a control without one
//   passes it to the window's).

#include <QObject>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace tintscope {

class KeyboardDispatcher : public QObject {
 public:
  explicit KeyboardDispatcher(QObject* owner);

  // Listens to the keys of window and every widget in it.
  void Watch(QWidget* window);

  std::vector<QWidget*> AcceleratorControls;  // buttons and labels, in creation order
  struct Command {
    QChar Letter;  // upper case
    std::function<void()> Run;
  };
  std::vector<Command> Commands;  // asked after AcceleratorControls
  std::vector<QWidget*> TabOrder;
  QPushButton* DefaultButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Action { None, Click, Cancel, Accelerator, Tab, ContextMenu };
  Action ActionFor(const QKeyEvent& key) const;
  void Perform(Action action, const QKeyEvent& key);
  QWidget* AcceleratorFor(QChar letter) const;
  const Command* CommandFor(QChar letter) const;
  void MoveFocus(bool forward);
};

}  // namespace tintscope
