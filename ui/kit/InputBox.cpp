#include "InputBox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CenterOnScreen.h"
#include "TButton.h"

namespace tintscope {

namespace {

constexpr int MaxLength = 255;

}  // namespace

QString InputBox(QWidget* owner, const QString& caption, const QString& prompt, const QString& initial) {
  QDialog dialog(owner);
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog.setObjectName("InputBox");

  auto* label = new QLabel(prompt, &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setMaxLength(MaxLength);
  edit->setText(initial.left(MaxLength));
  edit->selectAll();
  label->setBuddy(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  for (QAbstractButton* button : buttons->buttons())
    if (auto* push = qobject_cast<QPushButton*>(button)) KeepDefaultFaceStill(*push);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  dialog.setMinimumWidth(280);
  dialog.setFixedHeight(dialog.sizeHint().height());
  CenterOnScreen(dialog);

  const bool accepted = dialog.exec() == QDialog::Accepted;
  return accepted ? edit->text() : initial;
}

}  // namespace tintscope
