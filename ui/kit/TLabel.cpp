#include "TLabel.h"

#include <QPainter>
#include <QStyle>

namespace tintscope {

TLabel::TLabel(QWidget* parent, const QString& caption)
    : QLabel(QString(caption).remove(QLatin1Char('&')), parent), caption_(caption) {}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(), isEnabled(),
                        caption_, QPalette::WindowText);
}

}  // namespace tintscope
