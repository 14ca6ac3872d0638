#include "CopyMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <string>

#include "PixelReadout.h"

namespace tintscope {

void CopyText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

void ExecCopyMenu(QWidget& owner, const QPoint& at, const CopyMenuValues& values, const CompanionItem& inspector,
                  const CompanionItem& loupe) {
  const TColorFormats formats = FormatColor(values.Color);
  const QString all = values.Fields.join(u' ');

  QMenu menu(&owner);
  menu.setObjectName("CopyMenu");
  const auto copyItem = [&menu, shown = values.Shown](const QString& caption, const QString& text) {
    menu.addAction(caption, [text] { CopyText(text); })->setEnabled(shown);
  };
  for (const std::string& text : {formats.Hash, formats.RgbFunction, formats.Dollar})
    copyItem(QStringLiteral("Copy ") + QString::fromStdString(text), QString::fromStdString(text));
  copyItem(QStringLiteral("Copy all"), all);
  if (values.Keep) menu.addAction(QStringLiteral("Keep"), values.Keep)->setEnabled(values.Shown);
  menu.addSeparator();
  const auto companionItem = [&menu](const QString& caption, const CompanionItem& companion) {
    QAction* item = menu.addAction(caption);
    item->setCheckable(true);
    item->setChecked(companion.Open);
    QObject::connect(item, &QAction::toggled, &menu, companion.SetOpen);
  };
  companionItem(QStringLiteral("Inspector"), inspector);
  companionItem(QStringLiteral("Loupe"), loupe);
  menu.exec(at);
}

}  // namespace tintscope
