/*
 * Builds a modal editor for a marker's text lines, font size and line spacing. The constructor
 * fills the boxes from the marker, and only accept writes them back. EditMarkerText keeps the
 * dialog on its stack and runs it through runForm, so the marker reference held by the dialog
 * never outlives that call.
 */
#include "mapwindow/marker_text_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editing/marker.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

TfrmMarkerText::TfrmMarkerText(TMarker& marker, QWidget* parent) : QDialog(parent), marker_(marker) {
  setObjectName(QStringLiteral("frmMarkerText"));
  setWindowTitle(QStringLiteral("Marker Text"));
  memText = new QPlainTextEdit(this);
  memText->setObjectName(QStringLiteral("memText"));
  // Lines are joined with newlines here and split on newlines in accept, so an unchanged box gives
  // back the same list. An empty list shows an empty box and comes back as one empty line.
  memText->setPlainText(marker.Lines.join(u'\n'));
  memText->setLineWrapMode(QPlainTextEdit::NoWrap);
  memText->setToolTip(QStringLiteral("Each line of the box is a line of text on the map."));
  spinFontSize = NamedSpinBox(QStringLiteral("spinFontSize"), 1, 400, this);
  // A point size below 1 would round below the spin box minimum, so it is raised to 1. For
  // example, 0.4 points rounds to 0 and the box shows 1.
  spinFontSize->setValue(std::max(1, qRound(marker.TextSymbol.font().pointSizeF())));
  spinLineSpacing = new QDoubleSpinBox(this);
  spinLineSpacing->setObjectName(QStringLiteral("spinLineSpacing"));
  spinLineSpacing->setRange(0.5, 5);
  spinLineSpacing->setSingleStep(0.05);
  spinLineSpacing->setDecimals(2);
  spinLineSpacing->setValue(marker.BufferFactor);
  spinLineSpacing->setToolTip(QStringLiteral("The distance of the lines, and the margin of block text, in line heights."));
  auto* body = new QVBoxLayout;
  body->addWidget(BuddyLabel(QStringLiteral("&Text:"), memText, this));
  body->addWidget(memText, 1);
  auto* settings = new QFormLayout;
  settings->addRow(BuddyLabel(QStringLiteral("Font &size (points):"), spinFontSize, this), spinFontSize);
  settings->addRow(BuddyLabel(QStringLiteral("&Line spacing:"), spinLineSpacing, this), spinLineSpacing);
  body->addLayout(settings);
  LayOutWithOkCancel(this, body, btnOk, btnCancel);
  btnOk->setDefault(false);  // Enter starts a new line of the text
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  resize(360, 260);
}

void TfrmMarkerText::accept() {
  marker_.Lines = memText->toPlainText().split(u'\n');
  marker_.SetFontSize(spinFontSize->value());
  marker_.BufferFactor = spinLineSpacing->value();
  marker_.LayoutDirty = true;
  QDialog::accept();
}

bool EditMarkerText(TMarker& marker, QWidget* parent) {
  TfrmMarkerText form(marker, parent);
  return cv::runForm(form);
}
