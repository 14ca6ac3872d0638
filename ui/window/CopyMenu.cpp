#include "CopyMenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <string>

#include "PixelReadout.h"
#include "Srgb.h"

namespace tintscope {

void CopyText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

namespace {

// The six fields as they would show color: its components and colour text, X and Y as shown.
QStringList FieldsOf(TColor color, QStringList fields) {
  if (fields.size() != 6) return fields;
  const Rgb8 rgb = RgbOf(color);
  fields[0] = QString::number(rgb.R);
  fields[1] = QString::number(rgb.G);
  fields[2] = QString::number(rgb.B);
  fields[5] = QString::fromStdString(ColorText(color));
  return fields;
}

}  // namespace

void ExecCopyMenu(QWidget& owner, const QPoint& at, const CopyMenuValues& values, const SwitchItem& srgbValues,
                  const CompanionItem& inspector, const CompanionItem& loupe) {
  const bool srgb = values.Srgb && srgbValues.On;
  const TColorFormats formats = FormatColor(srgb ? *values.Srgb : values.Color);
  const QString all = (srgb ? FieldsOf(*values.Srgb, values.Fields) : values.Fields).join(u' ');

  QMenu menu(&owner);
  menu.setObjectName("CopyMenu");
  const auto copyItem = [&menu, shown = values.Shown](const QString& caption, const QString& text) {
    menu.addAction(caption, [text] { CopyText(text); })->setEnabled(shown);
  };
  for (const std::string& text : {formats.Hash, formats.RgbFunction, formats.Dollar})
    copyItem(QStringLiteral("Copy ") + QString::fromStdString(text), QString::fromStdString(text));
  copyItem(QStringLiteral("Copy all"), all);
  if (values.Srgb) {
    QAction* item = menu.addAction(QStringLiteral("Copy sRGB values"));
    item->setCheckable(true);
    item->setChecked(srgbValues.On);
    QObject::connect(item, &QAction::toggled, &menu, srgbValues.Set);
  }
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
