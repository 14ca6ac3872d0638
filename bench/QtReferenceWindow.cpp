// A bare Qt Widgets window: one label, nothing else, with Qt's defaults. program_bench starts
// it beside the program and xterm, so that the start-up figures show what Qt itself costs on
// the machine (its libraries, the platform plugin, the font database, a first window) and
// what the program adds to it.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("255"));
  label.setWindowTitle(QStringLiteral(TINTSCOPE_QT_REFERENCE_TITLE));
  label.show();
  return QApplication::exec();
}
