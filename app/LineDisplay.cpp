#include "LineDisplay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tintscope {

namespace {

const std::string& Text(const std::array<std::string, 6>& texts, TextSlot slot) { return texts[static_cast<int>(slot)]; }

// The number a decimal field shows ("%d" form, so it always reads back whole).
int Number(const std::array<std::string, 6>& texts, TextSlot slot) { return std::stoi(Text(texts, slot)); }

}  // namespace

bool LineDisplay::Shows(TextSlot slot, std::string_view text) const { return Text(texts_, slot) == text; }

void LineDisplay::SetText(TextSlot slot, std::string_view text) {
  texts_[static_cast<int>(slot)] = text;
  changed_ = true;
}

std::string LineDisplay::TakeLine() {
  if (!changed_) return {};
  changed_ = false;
  return Line() + '\n';
}

std::string LineDisplay::Line() const {
  if (format_ == Format::Plain) {
    std::string line;
    for (const TextSlot slot : {TextSlot::Red, TextSlot::Green, TextSlot::Blue, TextSlot::X, TextSlot::Y, TextSlot::Hex})
      line += (line.empty() ? "" : " ") + Text(texts_, slot);
    return line;
  }
  const int red = Number(texts_, TextSlot::Red), green = Number(texts_, TextSlot::Green), blue = Number(texts_, TextSlot::Blue);
  const QJsonObject object{
      {QStringLiteral("x"), Number(texts_, TextSlot::X)},
      {QStringLiteral("y"), Number(texts_, TextSlot::Y)},
      {QStringLiteral("r"), red},
      {QStringLiteral("g"), green},
      {QStringLiteral("b"), blue},
      {QStringLiteral("text"), QString::fromStdString(Text(texts_, TextSlot::Hex))},
      {QStringLiteral("hex"), QStringLiteral("#%1").arg((red << 16) | (green << 8) | blue, 6, 16, QLatin1Char('0'))},
  };
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace tintscope
