#include "LineDisplay.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>

#include "ColorForms.h"
#include "PixelReadout.h"
#include "SampleSquare.h"

namespace tintscope {

namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The colour in every form, by the names the template gives them: the components as numbers,
// the forms and the colour text as the template writes them.
QJsonObject FormsOf(TColor color) {
  const std::uint32_t rgb = ResolveColor(color);
  QJsonObject forms{
      {QStringLiteral("r"), static_cast<int>(rgb & 0xFF)},
      {QStringLiteral("g"), static_cast<int>((rgb >> 8) & 0xFF)},
      {QStringLiteral("b"), static_cast<int>((rgb >> 16) & 0xFF)},
      {QStringLiteral("text"), QString::fromStdString(ColorText(color))},
  };
  for (const ColorFormInfo& form : ColorForms()) forms.insert(Utf8(form.Token), QString::fromStdString(ColorFormText(form.Form, color)));
  return forms;
}

QByteArray Compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

}  // namespace

LineDisplay::LineDisplay(const CommandLine& commandLine)
    : json_(commandLine.Json), template_(commandLine.Format), sampleSize_(commandLine.SampleSize), median_(commandLine.Median) {}

std::string LineDisplay::TakeLine(const ScreenSample& pixel, const ScreenRegion* around) {
  std::string line = Line(pixel, around);
  if (line == last_) return {};
  last_ = line;
  return line + '\n';
}

std::string LineDisplay::Line(const ScreenSample& pixel, const ScreenRegion* around) const {
  std::optional<SquareSample> square;
  if (Samples() && around) square = SampleSquare(*around, sampleSize_);
  // What the line is of: the pointer's place, and the colour asked for.
  const ScreenSample shown{pixel.Position, square ? (median_ ? square->Median : square->Mean) : pixel.Color};
  if (template_) return template_->Render(shown);

  const TPixelReadout readout = BuildReadout(shown);
  if (!json_) return readout.RedText + ' ' + readout.GreenText + ' ' + readout.BlueText + ' ' + readout.XText + ' ' +
                     readout.YText + ' ' + readout.HexText;

  // The first members are those of the first JSON lines, byte for byte as they were (Qt writes
  // an object's members in alphabetical order); the new ones follow, so that the old ones stay
  // where a caller finds them.
  const int red = std::stoi(readout.RedText), green = std::stoi(readout.GreenText), blue = std::stoi(readout.BlueText);
  const QJsonObject object{
      {QStringLiteral("x"), pixel.Position.X},
      {QStringLiteral("y"), pixel.Position.Y},
      {QStringLiteral("r"), red},
      {QStringLiteral("g"), green},
      {QStringLiteral("b"), blue},
      {QStringLiteral("text"), QString::fromStdString(readout.HexText)},
      {QStringLiteral("hex"), QStringLiteral("#%1").arg((red << 16) | (green << 8) | blue, 6, 16, QLatin1Char('0'))},
  };
  QByteArray line = Compact(object);
  line.chop(1);  // its closing brace
  line += ",\"pixel\":" + Compact(FormsOf(pixel.Color));
  if (square) {
    QJsonObject sample = FormsOf(shown.Color);
    sample.insert(QStringLiteral("size"), sampleSize_);
    sample.insert(QStringLiteral("method"), median_ ? QStringLiteral("median") : QStringLiteral("mean"));
    sample.insert(QStringLiteral("readable"), square->Readable);
    line += ",\"sample\":" + Compact(sample);
  }
  line += '}';
  return line.toStdString();
}

}  // namespace tintscope
