#pragma once
// A read-only single-line field: it takes focus and selection and lets its text be copied;
// typing changes nothing.

#include <QHash>
#include <QLineEdit>
#include <QStaticText>

namespace tintscope {

class TEdit : public QLineEdit {
 public:
  TEdit(QWidget* parent, const QString& accessibleName);

  // Shows text from its start, as a field too narrow for it would.
  void SetText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A text laid out once, with what Qt's line edit measures of it to place it.
  struct LaidOutText {
    QStaticText Glyphs;
    int Width = 0;   // the width the line edit gives it: its natural width rounded, plus 1
    int Height = 0;  // the height of its line
    int Ascent = 0;  // its line's ascent, rounded
  };
  const LaidOutText& LaidOut(const QString& text);

  // The texts this field has shown, each laid out once: the same values come back again and
  // again as the pointer moves.
  QHash<QString, LaidOutText> laidOut_;
};

}  // namespace tintscope
