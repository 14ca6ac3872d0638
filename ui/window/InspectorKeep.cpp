// The inspector's kept colours and its one-pixel nudges: the hooks its window calls.

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "KeptStrip.h"
#include "TInspector.h"

namespace tintscope {

void TInspector::BuildKept(QBoxLayout& slot) {
  kept_ = new KeptStrip(this);
  kept_->Tell = [this](const QString& message) { Say(message); };
  kept_->KeepWanted = [this] { KeepSample(); };
  kept_->UseAsReference = [this](const QString& hex) {
    if (SetReferenceText(hex)) referenceField_->setText(hex);
  };
  slot.addWidget(kept_);
}

void TInspector::KeepSample() {
  if (!read_) {
    Say(QStringLiteral("Nothing read yet to keep"));
    return;
  }
  kept_->Keep(ScreenSample{position_, sampled_}, pixel_, sampleSize_);
}

bool TInspector::KeepOrNudgeKey(QObject* watched, const QKeyEvent& key) {
  // Typed into the reference field, and edited there.
  if (watched == referenceField_) return false;
  if (key.key() == Qt::Key_K && !(key.modifiers() & Qt::ShiftModifier)) {
    KeepSample();
    return true;
  }
  int dx = 0;
  int dy = 0;
  switch (key.key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
  }
  // Fields move their cursor (the forms move between each other) and boxes change their value.
  if (!NudgeWanted || qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched)) return false;
  const int step = key.modifiers() & Qt::ShiftModifier ? 10 : 1;
  NudgeWanted(dx * step, dy * step);
  return true;
}

}  // namespace tintscope
