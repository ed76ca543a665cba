#pragma once
// Shows a form through the dialog seam: modal on screen, answered from the queue of answers in
// tests and batch runs, which record it under its caption.

#include <QDialog>

#include "common/dialogs.h"

namespace cv {

inline bool runForm(QDialog& form) { return dialogs().runForm(form, form.windowTitle()); }

}  // namespace cv
