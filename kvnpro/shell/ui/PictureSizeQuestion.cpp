/*
 * Answers the picture size question with the image size dialog. Three offers go in and the index
 * of the picked one, or -1, comes back.
 */
#include "kvnpro/shell/ui/PictureSizeQuestion.h"

#include <QPointer>
#include <QWidget>

#include "kvnpro/shell/PicturePublishing.h"
#include "kvnpro/shell/ui/dialogs/CPublishImageSizeDlg.h"

namespace kvn::shell {

namespace {

class PictureSizeDialog final : public PictureSizeChooser {
 public:
  void SetOwner(QWidget* owner) { m_owner = owner; }
  int Choose(const PictureSizeOffer (&offers)[3]) override {
    ui::ImageSizeChoices choices;
    ui::ImageSizeOption* options[] = {&choices.full, &choices.medium, &choices.small};
    // Offers 0, 1 and 2 land in full, medium and small, so the dialog's choice is also an index
    // into offers.
    for (int i = 0; i < 3; ++i) *options[i] = {offers[i].width, offers[i].height, offers[i].bytes};
    // The first size that can be made is proposed.
    int choice = offers[0].bytes ? 0 : offers[1].bytes ? 1 : 2;
    return ui::RunPublishImageSizeDialog(m_owner.data(), choices, choice) == 0 ? choice : -1;
  }

 private:
  QPointer<QWidget> m_owner;
};

PictureSizeDialog g_pictureSizeDialog;

}  // namespace

void UsePictureSizeDialog(QWidget* owner) {
  g_pictureSizeDialog.SetOwner(owner);
  // The registered object is static, so the pointer handed over outlives each window that owns the
  // dialog.
  SetPictureSizeChooser(owner ? &g_pictureSizeDialog : nullptr);
}

}  // namespace kvn::shell
