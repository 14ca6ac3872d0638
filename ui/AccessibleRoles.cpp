#include "AccessibleRoles.h"

#include <QAccessibleWidget>

#include "AccessibleButton.h"
#include "MainU.h"
#include "TButton.h"
#include "TShape.h"

namespace tintscope {

namespace {

// Asked for every object a screen reader reaches, before Qt's own factories.
QAccessibleInterface* Roles(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<TForm1*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* swatch = dynamic_cast<TShape*>(object)) return new QAccessibleWidget(swatch, QAccessible::Graphic);
  if (auto* button = dynamic_cast<TButton*>(object)) return new AccessibleButton(button);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() { QAccessible::installFactory(Roles); }

}  // namespace tintscope
