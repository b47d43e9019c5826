// The codec chooser: a modal dialog of our own.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <cstring>

#include "AviCodec.h"
#include "AviFile.h"

namespace avi {

// Without vars or a running QApplication, no dialog is shown and the result is false; owner is
// taken as the dialog's parent widget.
bool ICCompressorChoose(void *owner, uint32_t flags, const void *input, void *, COMPVARS *vars, const char *title) {
  if (!vars || !qApp)
    return false;
  BITMAPINFOHEADER format;
  const bool hasInput = input != nullptr;
  if (hasInput)
    std::memcpy(&format, input, sizeof format);

  QDialog dialog(static_cast<QWidget *>(owner));
  dialog.setObjectName("ChooseCompressor");
  dialog.setWindowTitle(QString::fromUtf8(title && *title ? title : "Choose Compressor"));
  auto *layout = new QFormLayout(&dialog);

  auto *codec = new QComboBox(&dialog);
  codec->setObjectName("Codec");
  // With an input format, only codecs that Compressor::Make accepts for it are listed, probed at
  // the default quality; without one, every codec is listed.
  for (const CodecInfo &info : Codecs())
    if (!hasInput || Compressor::Make(info.handler, format, -1))
      codec->addItem(QString::fromUtf8(info.name), QVariant::fromValue(uint32_t(info.handler)));
  // The codec named in vars is preselected, else the first one listed.
  const int current = codec->findData(QVariant::fromValue(uint32_t(vars->fccHandler)));
  codec->setCurrentIndex(current < 0 ? 0 : current);
  layout->addRow(QStringLiteral("Compressor:"), codec);

  // -1 shows as the codec's default.
  auto *quality = new QSpinBox(&dialog);
  quality->setObjectName("Quality");
  quality->setRange(-1, 100);
  quality->setSpecialValueText(QStringLiteral("Default"));
  // lQ runs 0 to 10000 and the box shows a percent, so 7500 shows 75; -1 is the box's minimum and
  // shows as Default.
  quality->setValue(vars->lQ < 0 ? -1 : std::min(100, int(vars->lQ / 100)));
  layout->addRow(QStringLiteral("Compression quality:"), quality);

  auto *key = new QSpinBox(&dialog);
  key->setObjectName("KeyFrameEvery");
  key->setRange(1, 10000);
  key->setValue(std::max(1, int(vars->lKey)));
  key->setSuffix(QStringLiteral(" frames"));
  // Key frame and data rate can be edited only when flags ask for them, and only then are they
  // written back.
  key->setEnabled(flags & ICMF_CHOOSE_KEYFRAME);
  layout->addRow(QStringLiteral("Key frame every:"), key);

  auto *rate = new QSpinBox(&dialog);
  rate->setObjectName("DataRate");
  rate->setRange(0, 1000000);
  rate->setSpecialValueText(QStringLiteral("None"));
  rate->setSuffix(QStringLiteral(" KB/s"));
  rate->setValue(std::max(0, int(vars->lDataRate)));
  rate->setEnabled(flags & ICMF_CHOOSE_DATARATE);
  layout->addRow(QStringLiteral("Data rate:"), rate);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->setObjectName("Buttons");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);

  // When no codec takes the input, the result is false and the dialog is never shown.
  if (codec->count() == 0 || dialog.exec() != QDialog::Accepted)
    return false;
  vars->fccType = ICTYPE_VIDEO;
  vars->fccHandler = codec->currentData().toUInt();
  // The percent goes back scaled by 100, so 75 becomes 7500.
  vars->lQ = quality->value() < 0 ? -1 : quality->value() * 100;
  if (flags & ICMF_CHOOSE_KEYFRAME)
    vars->lKey = key->value();
  if (flags & ICMF_CHOOSE_DATARATE)
    vars->lDataRate = rate->value();
  vars->dwFlags |= ICMF_COMPVARS_VALID;
  return true;
}

} // namespace avi
