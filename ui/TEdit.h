#pragma once
// A read-only single-line field: it takes focus and selection and lets its text be copied;
// typing changes nothing.

#include <QLineEdit>

namespace tintscope {

class TEdit : public QLineEdit {
 public:
  TEdit(QWidget* parent, const QString& accessibleName);

  // Shows text from its start, as a field too narrow for it would.
  void SetText(const QString& text);
};

}  // namespace tintscope
