#include "AccessibleRoles.h"

#include <QAccessibleWidget>

#include "AccessibleButton.h"
#include "MainU.h"
#include "TButton.h"
#include "TShape.h"

namespace tintscope {

namespace {

// The swatch as an image whose description is the colour it shows, made when asked for.
class AccessibleSwatch : public QAccessibleWidget {
 public:
  explicit AccessibleSwatch(TShape* swatch) : QAccessibleWidget(swatch, QAccessible::Graphic) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Description ? static_cast<const TShape*>(widget())->Description() : QAccessibleWidget::text(t);
  }
};

// Asked for every object a screen reader reaches, before Qt's own factories.
QAccessibleInterface* Roles(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<TForm1*>(object)) return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* swatch = dynamic_cast<TShape*>(object)) return new AccessibleSwatch(swatch);
  if (auto* button = dynamic_cast<TButton*>(object)) return new AccessibleButton(button);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() { QAccessible::installFactory(Roles); }

}  // namespace tintscope
