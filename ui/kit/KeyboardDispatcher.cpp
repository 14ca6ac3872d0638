#include "KeyboardDispatcher.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

#include "TButton.h"
#include "TLabel.h"

namespace tintscope {

namespace {

constexpr Qt::KeyboardModifiers ShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The letter after a single "&" in caption, or a null QChar.
QChar AcceleratorLetter(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
    ++i;  // "&&" is a literal ampersand
  }
  return {};
}

QString CaptionOf(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* label = dynamic_cast<const TLabel*>(control)) return label->Caption();
  return {};
}

// The letter a key press types, A to Z, or a null QChar.
QChar KeyLetter(const QKeyEvent& key) {
  if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) return QChar(u'A' + (key.key() - Qt::Key_A));
  return {};
}

}  // namespace

KeyboardDispatcher::KeyboardDispatcher(QObject* owner) : QObject(owner) {}

void KeyboardDispatcher::Watch(QWidget* window) {
  window->installEventFilter(this);
  for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

KeyboardDispatcher::Action KeyboardDispatcher::ActionFor(const QKeyEvent& key) const {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & (ShiftCtrlAlt | Qt::MetaModifier);
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return modifiers == Qt::NoModifier && DefaultButton ? Action::Click : Action::None;
    case Qt::Key_Escape:
      return modifiers == Qt::NoModifier && CancelButton ? Action::Cancel : Action::None;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !TabOrder.empty() ? Action::Tab : Action::None;
    case Qt::Key_Menu:
      return modifiers == Qt::NoModifier ? Action::ContextMenu : Action::None;
    case Qt::Key_F10:
      return modifiers == Qt::ShiftModifier ? Action::ContextMenu : Action::None;
    default:
      break;
  }
  const QChar letter = KeyLetter(key);
  if (letter.isNull() || (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) return Action::None;
  // A letter alone while a text field has the focus is that field's.
  const bool withAlt = modifiers & Qt::AltModifier;
  if (!withAlt && qobject_cast<QLineEdit*>(QApplication::focusWidget())) return Action::None;
  return AcceleratorFor(letter) || CommandFor(letter) ? Action::Accelerator : Action::None;
}

QWidget* KeyboardDispatcher::AcceleratorFor(QChar letter) const {
  for (QWidget* control : AcceleratorControls)
    if (AcceleratorLetter(CaptionOf(control)) == letter) return control;
  return nullptr;
}

const KeyboardDispatcher::Command* KeyboardDispatcher::CommandFor(QChar letter) const {
  for (const Command& command : Commands)
    if (command.Letter == letter) return &command;
  return nullptr;
}

void KeyboardDispatcher::Perform(Action action, const QKeyEvent& key) {
  switch (action) {
    case Action::Click: {
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      (focused ? focused : DefaultButton)->click();
      break;
    }
    case Action::Cancel:
      CancelButton->click();
      break;
    case Action::Tab:
      MoveFocus(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
      break;
    case Action::Accelerator: {
      QWidget* control = AcceleratorFor(KeyLetter(key));
      if (!control) {
        CommandFor(KeyLetter(key))->Run();
      } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
      } else if (auto* label = dynamic_cast<TLabel*>(control); label && label->FocusControl()) {
        label->FocusControl()->setFocus(Qt::ShortcutFocusReason);
      }
      break;
    }
    case Action::ContextMenu: {
      QWidget* focused = QApplication::focusWidget();
      if (!focused) break;
      const QPoint centre = focused->rect().center();
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, focused->mapToGlobal(centre), key.modifiers());
      QApplication::sendEvent(focused, &menu);
      break;
    }
    case Action::None:
      break;
  }
}

void KeyboardDispatcher::MoveFocus(bool forward) {
  const auto count = static_cast<std::ptrdiff_t>(TabOrder.size());
  const auto at = std::find(TabOrder.begin(), TabOrder.end(), QApplication::focusWidget()) - TabOrder.begin();
  // From outside the order (the group box at opening) Tab starts at the first control.
  const std::ptrdiff_t next = at == count ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
  TabOrder[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool KeyboardDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const Action action = ActionFor(key);
  if (action == Action::None) return false;
  // Ours: no shortcut may take it, and the key press is handled here.
  event->accept();
  if (event->type() == QEvent::KeyPress) Perform(action, key);
  return true;
}

}  // namespace tintscope
