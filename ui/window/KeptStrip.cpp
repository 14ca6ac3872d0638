#include "KeptStrip.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

#include "ColorForms.h"
#include "CopyMenu.h"
#include "PixelReadout.h"

namespace tintscope {

namespace {

constexpr int IdRole = Qt::UserRole;

constexpr int SwatchSide = 24;

QIcon SwatchIcon(TColor color) {
  QPixmap pixmap(SwatchSide, SwatchSide);
  pixmap.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, SwatchSide - 1, SwatchSide - 1);
  // The same when chosen: the style would tint it with the selection's colour.
  QIcon icon(pixmap);
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

QString Hash(TColor color) { return QString::fromLatin1(FormatColor(color).Hash); }

QString FilterOf(const PaletteFormatInfo& format) {
  return QStringLiteral("%1 (*%2)").arg(QString::fromUtf8(format.Description), QString::fromUtf8(format.Suffix));
}

}  // namespace

KeptStrip::KeptStrip(QWidget* parent) : QGroupBox(QStringLiteral("Kept colo&urs"), parent) {
  setObjectName("KeptStrip");
  // Alt+U goes to the list, the first of the box's controls in the Tab order.
  list_ = new QListWidget(this);
  list_->setObjectName("KeptColours");
  list_->setAccessibleName(QStringLiteral("Kept colours"));
  list_->setAccessibleDescription(QStringLiteral("Newest first"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setIconSize(QSize(SwatchSide, SwatchSide));
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->installEventFilter(this);
  connect(list_, &QListWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowMenu(list_->viewport()->mapToGlobal(at)); });

  const auto button = [this](const QString& caption, const char* name, const QString& accessibleName) {
    auto* made = new QPushButton(caption, this);
    made->setObjectName(name);
    made->setAccessibleName(accessibleName);
    made->setAutoDefault(false);
    return made;
  };
  keep_ = button(QStringLiteral("&Keep"), "Keep", QStringLiteral("Keep the sample"));
  connect(keep_, &QPushButton::clicked, this, [this] {
    if (KeepWanted) KeepWanted();
  });
  remove_ = button(QStringLiteral("Re&move"), "RemoveKept", QStringLiteral("Remove the chosen kept colour"));
  connect(remove_, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
  clear_ = button(QStringLiteral("Clear a&ll"), "ClearKept", QStringLiteral("Clear all kept colours"));
  connect(clear_, &QPushButton::clicked, this, [this] { ClearAll(); });
  // The text formats go to the clipboard; every format, ASE too, to a file.
  palette_ = button(QStringLiteral("&Palette"), "Palette", QStringLiteral("Copy or save the kept colours as a palette"));
  auto* formats = new QMenu(palette_);
  formats->setObjectName("PaletteFormats");
  for (const PaletteFormatInfo& format : PaletteFormats()) {
    if (format.Binary) continue;
    formats->addAction(QStringLiteral("Copy as ") + QString::fromUtf8(format.Description), this,
                       [this, f = format.Format] { CopyPalette(f); });
  }
  formats->addSeparator();
  formats->addAction(QStringLiteral("Save to a file..."), this, [this] { SavePaletteAs(); });
  palette_->setMenu(formats);

  // A narrow column beside the forms, as tall as they are: the window gains a little width
  // and no height, so that it still fits below the main window on a screen 768 pixels high.
  list_->setFixedWidth(SwatchSide + fontMetrics().horizontalAdvance(QStringLiteral("#MMMMMM")) +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * list_->frameWidth() + 8);
  auto* whole = new QVBoxLayout(this);
  whole->setSpacing(2);
  whole->addWidget(list_, 1);
  for (QPushButton* each : {keep_, remove_, clear_, palette_}) whole->addWidget(each);

  Rebuild(std::nullopt);
}

QWidget* KeptStrip::List() const { return list_; }

std::vector<QWidget*> KeptStrip::TabOrder() const { return {list_, keep_, remove_, clear_, palette_}; }

std::optional<KeptColor> KeptStrip::Keep(const ScreenSample& sample, TColor pixel, int sampleSize, KeptTime time) {
  const std::optional<KeptColors::Kept> kept = colors_.Keep(sample, time);
  if (!kept) {
    Say(QStringLiteral("Nothing read to keep"));
    return std::nullopt;
  }
  origins_[kept->Id] = Origin{pixel, sampleSize};
  // A colour dropped from the end takes its origin with it.
  if (kept->OldestDropped)
    for (auto it = origins_.begin(); it != origins_.end();)
      it = colors_.Find(it->first) ? std::next(it) : origins_.erase(it);
  Rebuild(0);
  const KeptColor& color = colors_.Colors().front();
  Say(kept->OldestDropped ? QStringLiteral("Kept %1; the oldest went, %2 is the most kept")
                                .arg(Hash(color.Sample.Color))
                                .arg(KeptColors::Capacity)
                          : QStringLiteral("Kept %1").arg(Hash(color.Sample.Color)));
  return color;
}

void KeptStrip::Rebuild(std::optional<std::size_t> current) {
  list_->clear();
  for (const KeptColor& color : colors_.Colors()) {
    auto* item = new QListWidgetItem(SwatchIcon(color.Sample.Color), Hash(color.Sample.Color), list_);
    item->setData(IdRole, QVariant::fromValue<qulonglong>(color.Id));
    const auto origin = origins_.find(color.Id);
    const QString when = QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            color.Time.time_since_epoch())
                                                            .count())
                             .toString(QStringLiteral("HH:mm:ss"));
    QString about = QStringLiteral("%1 at %2, %3, kept at %4")
                        .arg(Hash(color.Sample.Color))
                        .arg(color.Sample.Position.X)
                        .arg(color.Sample.Position.Y)
                        .arg(when);
    if (origin != origins_.end() && origin->second.SampleSize > 1)
      about += QStringLiteral(" (the %1 x %1 sample; the pixel %2)").arg(origin->second.SampleSize).arg(Hash(origin->second.Pixel));
    item->setToolTip(about);
    item->setData(Qt::AccessibleDescriptionRole, about);
  }
  const bool any = !colors_.Colors().empty();
  for (QPushButton* button : {remove_, clear_, palette_}) button->setEnabled(any);
  if (any && current) SetCurrent(std::min(*current, colors_.Colors().size() - 1));
}

std::optional<std::size_t> KeptStrip::Current() const {
  const int row = list_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= colors_.Colors().size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void KeptStrip::SetCurrent(std::size_t i) {
  if (i >= colors_.Colors().size()) return;
  list_->setCurrentRow(static_cast<int>(i));
  list_->scrollToItem(list_->currentItem());
}

const KeptColor* KeptStrip::CurrentColor() const {
  const std::optional<std::size_t> i = Current();
  return i ? &colors_.Colors()[*i] : nullptr;
}

void KeptStrip::CopyCurrent(ColorForm form) {
  const KeptColor* color = CurrentColor();
  if (!color) {
    Say(QStringLiteral("Choose a kept colour first"));
    return;
  }
  const QString text = QString::fromLatin1(ColorFormText(form, color->Sample.Color));
  CopyText(text);
  Say(QStringLiteral("Copied %1").arg(text));
}

void KeptStrip::UseCurrentAsReference() {
  const KeptColor* color = CurrentColor();
  if (!color) {
    Say(QStringLiteral("Choose a kept colour first"));
    return;
  }
  if (UseAsReference) UseAsReference(Hash(color->Sample.Color));
}

void KeptStrip::RemoveCurrent() {
  const std::optional<std::size_t> i = Current();
  if (!i) {
    Say(QStringLiteral("Choose a kept colour first"));
    return;
  }
  const KeptColor color = colors_.Colors()[*i];
  colors_.Remove(color.Id);
  origins_.erase(color.Id);
  // The one after it is chosen next, so Delete held down goes on along the list.
  Rebuild(*i);
  Say(QStringLiteral("Removed %1").arg(Hash(color.Sample.Color)));
}

void KeptStrip::ClearAll() {
  const std::size_t count = colors_.Colors().size();
  colors_.Clear();
  origins_.clear();
  Rebuild(std::nullopt);
  Say(count == 1 ? QStringLiteral("Cleared the kept colour") : QStringLiteral("Cleared %1 kept colours").arg(count));
}

void KeptStrip::CopyPalette(PaletteFormat format) {
  if (colors_.Colors().empty()) {
    Say(QStringLiteral("No kept colours to copy"));
    return;
  }
  CopyText(QString::fromStdString(PaletteFile(format, {}, colors_.Colors())));
  Say(QStringLiteral("Copied %1 kept colours as a palette").arg(colors_.Colors().size()));
}

bool KeptStrip::SavePalette(const QString& path, PaletteFormat format) {
  // The file's own name names the palette, as a reader lists it.
  const std::string file = PaletteFile(format, QFileInfo(path).completeBaseName().toStdString(), colors_.Colors());
  QSaveFile out(path);
  out.setDirectWriteFallback(false);
  const bool written = out.open(QIODevice::WriteOnly) &&
                       out.write(file.data(), static_cast<qint64>(file.size())) == static_cast<qint64>(file.size()) &&
                       out.commit();
  if (!written) {
    const QString why = out.errorString();
    out.cancelWriting();
    Say(QStringLiteral("Could not save %1: %2").arg(QFileInfo(path).fileName(), why));
    return false;
  }
  Say(QStringLiteral("Saved %1 kept colours to %2").arg(colors_.Colors().size()).arg(QFileInfo(path).fileName()));
  return true;
}

void KeptStrip::SavePaletteAs() {
  if (colors_.Colors().empty()) {
    Say(QStringLiteral("No kept colours to save"));
    return;
  }
  QStringList filters;
  for (const PaletteFormatInfo& format : PaletteFormats()) filters << FilterOf(format);
  QString chosen = filters.front();
  QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save the kept colours"),
                                   QStringLiteral("kept-colours") + QString::fromUtf8(PaletteFormats().front().Suffix),
                                   filters.join(QStringLiteral(";;")), &chosen);
  if (path.isEmpty()) return;
  const PaletteFormatInfo* format = &PaletteFormats().front();
  for (const PaletteFormatInfo& f : PaletteFormats())
    if (FilterOf(f) == chosen) format = &f;
  // The filter chooses the format; a name typed without its ending gets it.
  if (!path.endsWith(QString::fromUtf8(format->Suffix), Qt::CaseInsensitive)) path += QString::fromUtf8(format->Suffix);
  SavePalette(path, format->Format);
}

void KeptStrip::ShowMenu(const QPoint& at) {
  const KeptColor* color = CurrentColor();
  QMenu menu(this);
  menu.setObjectName("KeptMenu");
  for (const ColorFormInfo& form : ColorForms()) {
    const QString text =
        color ? QString::fromLatin1(ColorFormText(form.Form, color->Sample.Color)) : QString::fromUtf8(form.Label);
    menu.addAction(QStringLiteral("Copy ") + text, this, [this, f = form.Form] { CopyCurrent(f); })->setEnabled(color);
  }
  menu.addSeparator();
  menu.addAction(QStringLiteral("Use as reference"), this, [this] { UseCurrentAsReference(); })->setEnabled(color);
  menu.addAction(QStringLiteral("Remove"), this, [this] { RemoveCurrent(); })->setEnabled(color);
  menu.addAction(QStringLiteral("Clear all"), this, [this] { ClearAll(); })->setEnabled(!colors_.Colors().empty());
  menu.exec(at);
}

bool KeptStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key.matches(QKeySequence::Copy)) {
    CopyCurrent(ColorForm::Hex);
    return true;
  }
  if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
    const QRect place = list_->currentItem() ? list_->visualItemRect(list_->currentItem()) : list_->viewport()->rect();
    ShowMenu(list_->viewport()->mapToGlobal(place.center()));
    return true;
  }
  if (modifiers != Qt::NoModifier) return false;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CopyCurrent(ColorForm::Hex);
      return true;
    case Qt::Key_Delete:
      RemoveCurrent();
      return true;
    case Qt::Key_R:
      UseCurrentAsReference();
      return true;
    default:
      return false;
  }
}

void KeptStrip::Say(const QString& message) {
  if (Tell) Tell(message);
}

}  // namespace tintscope
