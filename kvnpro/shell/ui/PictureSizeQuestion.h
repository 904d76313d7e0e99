#pragma once
// The windows' answer to the question of a picture's size: the image size
// dialog over the main frame, put in place for the document's picture saves
// while the windows run.
class QWidget;

namespace kvn::shell {

// Puts the dialog in place, owned by the window; null takes it away again.
void UsePictureSizeDialog(QWidget* owner);

}  // namespace kvn::shell
