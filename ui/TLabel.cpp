#include "TLabel.h"

#include <QPainter>
#include <QStyle>

namespace tintscope {

TLabel::TLabel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
  setAccessibleName(QString(caption).remove(QLatin1Char('&')));
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                        caption_, QPalette::WindowText);
}

}  // namespace tintscope
