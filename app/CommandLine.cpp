#include "CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "OutputTemplate.h"
#include "ParseInterval.h"
#include "SampleSquare.h"

namespace tintscope {

namespace {

// Qt's own options, taken by QGuiApplication, QApplication and the platform plugins. Known here
// only so that they are not taken for mistakes; they stay out of our help.
struct QtOption {
  const char* Name;
  bool TakesValue;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},  {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true},   {"geometry", true},  {"title", true},  {"icon", true},  {"name", true},
    {"visual", true},    {"style", true},     {"stylesheet", true}, {"qmljsdebugger", true},
    {"reverse", false},  {"sync", false},     {"nograb", false}, {"dograb", false},
    {"widgetcount", false}, {"testability", false},
};

// An answer that ends the program at once, with its text.
CommandLine Answer(CommandLine::Action action, const QString& text) {
  CommandLine answer;
  answer.Do = action;
  answer.Text = text;
  return answer;
}

CommandLine Failed(const QString& what) {
  return Answer(CommandLine::Action::Error, QStringLiteral("%1; try --help").arg(what));
}

// Whether text, which ParseInterval did not take, is written as a number it reads (decimal, or hex
// after "$", "x" or "0x"): then it is one beyond its 32 bits, and the answer is the largest.
bool IsNumberTooLarge(QString text) {
  while (text.startsWith(u' ')) text.remove(0, 1);
  for (const QString& prefix : {QStringLiteral("0x"), QStringLiteral("0X"), QStringLiteral("$"), QStringLiteral("x"),
                               QStringLiteral("X")}) {
    if (!text.startsWith(prefix)) continue;
    const QString digits = text.mid(prefix.size());
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
      return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
  }
  if (text.startsWith(u'+')) text.remove(0, 1);
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The options that choose what a line of --print and --watch holds: the template it is written
// in, and the colour it is of.
struct LineOptions {
  QCommandLineOption Format{QStringLiteral("format"),
                            QStringLiteral("With --print or --watch: each line the template filled in (tokens below)."),
                            QStringLiteral("template")};
  QCommandLineOption Sample{QStringLiteral("sample"),
                            QStringLiteral("With --print or --watch: the mean colour of the N x N square around the "
                                           "pointer (N odd, 1 to %1).")
                                .arg(MaxSampleSize),
                            QStringLiteral("N")};
  QCommandLineOption Median{QStringLiteral("median"), QStringLiteral("With --sample: each channel's median, not its mean.")};
};

// The tokens of --format, one line each, for the end of the help.
QString TokenHelp() {
  QString help = QStringLiteral("\nTokens of --format, each in braces ({{ and }} write a brace itself):\n");
  for (const TemplateToken& token : TemplateTokens())
    help += QStringLiteral("  %1 %2\n")
                .arg(QStringLiteral("{%1}").arg(QString::fromUtf8(token.Name.data(), static_cast<qsizetype>(token.Name.size()))), -10)
                .arg(QString::fromUtf8(token.Description.data(), static_cast<qsizetype>(token.Description.size())));
  return help;
}

// N of --sample: decimal digits only, an odd number SampleSquare takes; 0 for anything else.
std::int32_t SampleSizeOf(const QString& text) {
  if (text.isEmpty()) return 0;
  std::int32_t n = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return 0;
    n = std::min(n * 10 + (c.unicode() - u'0'), MaxSampleSize + 1);  // held above the largest, not overflowing
  }
  return IsSampleSize(n) ? n : 0;
}

// Reads the line options into result, whose Do and Json are set already; the first mistake
// found, if any.
std::optional<QString> ReadLineOptions(const QCommandLineParser& parser, const LineOptions& options, CommandLine& result) {
  const bool lines = result.Do == CommandLine::Action::Print || result.Do == CommandLine::Action::Watch;
  if (parser.isSet(options.Format)) {
    if (!lines) return QStringLiteral("--format needs --print or --watch");
    if (result.Json) return QStringLiteral("--format and --json exclude each other");
    // In the bytes it was given in, which its literal text is written back in.
    const std::string text = parser.value(options.Format).toLocal8Bit().toStdString();
    // A line break would make one reading two lines, which a reader counting lines would miss.
    // (Columns in bytes, as the template's own errors count them.)
    if (const std::size_t at = text.find_first_of("\r\n"); at != std::string::npos)
      return QStringLiteral("--format: a line break at column %1; a reading is one line").arg(at + 1);
    auto parsed = OutputTemplate::Parse(text);
    if (const auto* error = std::get_if<TemplateError>(&parsed))
      return QStringLiteral("--format: %1").arg(QString::fromStdString(error->Message));
    result.Format = std::get<OutputTemplate>(std::move(parsed));
  }
  if (parser.isSet(options.Sample)) {
    if (!lines) return QStringLiteral("--sample needs --print or --watch");
    const QString text = parser.value(options.Sample);
    result.SampleSize = SampleSizeOf(text);
    if (result.SampleSize == 0)
      return QStringLiteral("--sample '%1' is not an odd number from 1 to %2").arg(text).arg(MaxSampleSize);
  }
  result.Median = parser.isSet(options.Median);
  if (result.Median && result.SampleSize == 0) return QStringLiteral("--median needs --sample");
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // Qt's options have one dash and whole words (-platform xcb); ours read the same either way.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Shows the colour of the screen pixel under the mouse pointer, live.\n"
      "With no options it opens its window; --print and --watch write lines instead."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help and ends."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version and ends."));
  const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Reads once, writes R G B X Y TEXT and ends; no window."));
  const QCommandLineOption watch(QStringLiteral("watch"), QStringLiteral("Writes a line at every change until stopped; no window."));
  const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Milliseconds between --watch reads (10; hex: $64, 0x64)."),
                                    QStringLiteral("ms"));
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("With --print or --watch: each line a JSON object."));
  const QCommandLineOption srgb(QStringLiteral("srgb"),
                                QStringLiteral("With --print or --watch: the colour as sRGB, through the monitor's colour "
                                               "profile (R G B, TEXT and hex change; X Y do not)."));
  const QCommandLineOption loupe(QStringLiteral("loupe"), QStringLiteral("Opens the loupe beside the window at start."));
  parser.addOptions({help, version, print, watch, interval, json, srgb, loupe});
  const LineOptions lineOptions;
  parser.addOptions({lineOptions.Format, lineOptions.Sample, lineOptions.Median});
  const QCommandLineOption inspector(QStringLiteral("inspector"),
                                     QStringLiteral("Opens the inspector beside the window at start."));
  parser.addOption(inspector);
  const QCommandLineOption keepKey(QStringLiteral("keep-key"), QString::fromUtf8(KeepKeyHelp.data(), static_cast<qsizetype>(KeepKeyHelp.size())),
                                   QStringLiteral("KEY"));
  const QCommandLineOption pauseKey(QStringLiteral("pause-key"), QString::fromUtf8(PauseKeyHelp.data(), static_cast<qsizetype>(PauseKeyHelp.size())),
                                    QStringLiteral("KEY"));
  parser.addOptions({keepKey, pauseKey});
  for (const QtOption& qt : QtOptions) {
    QCommandLineOption option(QString::fromLatin1(qt.Name));
    if (qt.TakesValue) option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  if (!parser.parse(arguments)) {
    QString why = parser.errorText();
    if (why.endsWith(u'.')) why.chop(1);
    if (!why.isEmpty()) why[0] = why[0].toLower();  // one voice with our own messages
    return Failed(why);
  }
  if (!parser.positionalArguments().isEmpty())
    return Failed(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
  if (parser.isSet(help)) {
    QString usage = parser.helpText();
    // Without an application object yet, Qt cannot name the program in the usage line.
    usage.replace(QStringLiteral("<executable_name>"), QStringLiteral("tintscope"));
    usage += TokenHelp();
    return Answer(CommandLine::Action::Help, usage);
  }
  if (parser.isSet(version)) return Answer(CommandLine::Action::Version, QStringLiteral("tintscope " TINTSCOPE_VERSION "\n"));

  CommandLine result;
  // The display Qt's xcb plugin takes the window to; the screen is read there too.
  if (parser.isSet(QStringLiteral("display"))) result.Display = parser.value(QStringLiteral("display")).toStdString();
  if (parser.isSet(print) && parser.isSet(watch)) return Failed(QStringLiteral("--print and --watch exclude each other"));
  if (parser.isSet(print)) result.Do = CommandLine::Action::Print;
  if (parser.isSet(watch)) result.Do = CommandLine::Action::Watch;
  result.Json = parser.isSet(json);
  if (result.Json && result.Do == CommandLine::Action::Window) return Failed(QStringLiteral("--json needs --print or --watch"));
  result.Srgb = parser.isSet(srgb);
  if (result.Srgb && result.Do == CommandLine::Action::Window) return Failed(QStringLiteral("--srgb needs --print or --watch"));
  result.Loupe = parser.isSet(loupe);
  if (result.Loupe && result.Do != CommandLine::Action::Window)
    return Failed(QStringLiteral("--loupe is for the window, not --print or --watch"));
  result.Inspector = parser.isSet(inspector);
  if (result.Inspector && result.Do != CommandLine::Action::Window)
    return Failed(QStringLiteral("--inspector is for the window, not --print or --watch"));
  for (const auto& [option, key] : {std::pair{&keepKey, &result.Keys.Keep}, std::pair{&pauseKey, &result.Keys.Pause}}) {
    if (!parser.isSet(*option)) continue;
    const QString name = QStringLiteral("--") + option->names().constFirst();
    if (result.Do != CommandLine::Action::Window)
      return Failed(QStringLiteral("%1 is for the window, not --print or --watch").arg(name));
    const std::string problem = ReadKeyOption(name.toStdString(), parser.value(*option).toStdString(), *key);
    if (!problem.empty()) return Failed(QString::fromStdString(problem));
  }
  if (const std::string problem = CheckGlobalKeys(result.Keys); !problem.empty())
    return Failed(QString::fromStdString(problem));
  if (parser.isSet(interval)) {
    if (result.Do != CommandLine::Action::Watch) return Failed(QStringLiteral("--interval needs --watch"));
    const QString text = parser.value(interval);
    // 0 is also what ParseInterval answers for a text that is no number.
    result.Interval = ParseInterval(text.toStdString(), 0);
    const bool noNumber = result.Interval == 0 && ParseInterval(text.toStdString(), -1) == -1;
    if (noNumber && IsNumberTooLarge(text))
      return Failed(QStringLiteral("--interval '%1' is too large: the largest is %2 ms")
                        .arg(text)
                        .arg(std::numeric_limits<std::int32_t>::max()));
    if (result.Interval <= 0)
      return Failed(QStringLiteral("--interval '%1' is not a number of milliseconds above 0").arg(text));
  }
  if (const std::optional<QString> mistake = ReadLineOptions(parser, lineOptions, result)) return Failed(*mistake);
  return result;
}

}  // namespace tintscope
