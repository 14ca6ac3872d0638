#pragma once
// A line of text that never widens or heightens its window: what does not fit its width is
// left out in the middle ("…"), so that the start and the end (a file's name) stay. The whole
// text is its tooltip and what screen readers hear.

#include <QLabel>
#include <QString>

namespace tintscope {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent);

  void SetText(const QString& text);
  const QString& Text() const { return text_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowFitting();

  QString text_;
};

}  // namespace tintscope
