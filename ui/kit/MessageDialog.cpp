#include "MessageDialog.h"

#include <QMessageBox>

#include "CenterOnScreen.h"

namespace tintscope {

void ShowInformation(const QString& message) {
  // Qt breaks lines at LF alone; a CR would show as a stray glyph.
  QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QString(message).replace("\r\n", "\n"),
                  QMessageBox::Ok);
  box.setObjectName("MessageDialog");
  box.setTextFormat(Qt::PlainText);
  CenterOnScreen(box);
  box.exec();
}

}  // namespace tintscope
