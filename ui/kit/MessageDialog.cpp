#include "MessageDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "CenterOnScreen.h"
#include "TButton.h"

namespace tintscope {

void ShowInformation(QWidget* owner, const QString& message) {
  // Qt breaks lines at LF alone; a CR would show as a stray glyph.
  QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QString(message).replace("\r\n", "\n"),
                  QMessageBox::Ok, owner);
  box.setObjectName("MessageDialog");
  box.setTextFormat(Qt::PlainText);
  for (QPushButton* button : box.findChildren<QPushButton*>()) KeepDefaultFaceStill(*button);
  CenterOnScreen(box);
  box.exec();
}

}  // namespace tintscope
