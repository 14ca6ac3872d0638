#include "CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>

#include "ParseInterval.h"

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
  return result;
}

}  // namespace tintscope
