#include "AccessibleButton.h"

#include <QKeySequence>
#include <QPushButton>

namespace tintscope {

AccessibleButton::AccessibleButton(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

QPushButton* AccessibleButton::Button() const { return static_cast<QPushButton*>(widget()); }

QString AccessibleButton::Shortcut() const {
  return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
}

QString AccessibleButton::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name:
      return Button()->accessibleName().isEmpty() ? Button()->text().remove(QLatin1Char('&')) : Button()->accessibleName();
    case QAccessible::Accelerator:
      return Shortcut();
    default:
      return QAccessibleWidget::text(t);
  }
}

QAccessible::State AccessibleButton::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.defaultButton = Button()->isDefault();
  state.pressed = Button()->isDown();
  return state;
}

QStringList AccessibleButton::actionNames() const { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

void AccessibleButton::doAction(const QString& actionName) {
  if (actionName == pressAction()) {
    Button()->click();
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleButton::keyBindingsForAction(const QString& actionName) const {
  if (actionName == pressAction()) return {Shortcut()};
  return QAccessibleWidget::keyBindingsForAction(actionName);
}

}  // namespace tintscope
