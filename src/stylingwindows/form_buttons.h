#pragma once
// The "&Ok" and "&Cancel" buttons (btnOk, btnCancel) that close the styling forms.

class QDialog;
class QHBoxLayout;

// A row with the two buttons at its right; Ok is the default button and accepts the form,
// Cancel rejects it.
QHBoxLayout* OkCancelRow(QDialog& form);
