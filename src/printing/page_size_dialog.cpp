/*
 * Builds the "Scale and Page Size" dialog over a GPrint request. Edits to the buffer, scale, page
 * size, orientation, paper, map book or strips controls all call Recompute. Recompute builds a
 * TPrintLayoutRequest from the controls, runs ComputePrintLayout, refreshes the paper edits and
 * the three preview lines, and enables Ok only when the layout is valid and fits. CopyBack writes
 * the controls, and the dialog's own copies of the grid and map book settings, back into the
 * request. Sizes are kept in metres on the request and shown in millimetres.
 */
#include "printing/page_size_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "printing/grid_properties_dialog.h"
#include "printing/map_book_dialog.h"
#include "printing/print_dialog_support.h"
#include "widgets/run_form.h"

namespace {

// Items of the Scale drop-down when the caller passes none; the box is editable, so any other
// number can also be typed.
const QStringList kScales = {"1000",   "2000",   "2500",   "5000",   "10000",  "15000",  "20000",
                             "25000",  "30000",  "35000",  "40000",  "50000",  "100000", "200000",
                             "250000", "300000", "400000", "500000", "600000", "750000", "1000000"};
// Page size names used when the caller passes none; each item's position in the list becomes its
// paper code, so the order has to follow the paper codes compared against below.
const QStringList kPageSizes = {"a4", "a3", "a2", "a1", "a0", "feature size", "user defined size"};

// Metres to whole millimetres for the edits: 0.297 gives "297", and 0.0004 rounds to "0".
QString millimetres(double metres) { return QString::number(std::lround(metres * 1000)); }

// Reads a millimetre edit as metres: "210" gives 0.21; empty or non-numeric text gives 0.
double metresOf(const QLineEdit* edit) {
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  return ok ? value / 1000 : 0;
}

}  // namespace

// grid_ and mapBook_ are copies, so the two "..." sub-dialogs change only the dialog's values;
// Cancel drops them and CopyBack writes them into the request.
TfrmSelectPage::TfrmSelectPage(GPrint& print, const QStringList& pageSizes, const QStringList& scales,
                               QWidget* parent)
    : QDialog(parent), print_(print), grid_(print.GridSettings), mapBook_(print.MapBookSettings) {
  setObjectName(QStringLiteral("frmSelectPage"));
  setWindowTitle(QStringLiteral("Scale and Page Size"));
  auto* form = new QGridLayout;
  int line = 0;
  // Adds one form line: the caption in column 0, then the given widgets packed left with a stretch
  // in column 1. Null trailing widgets are skipped, and line advances after each call, so lines
  // appear in call order.
  auto row = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr, QWidget* d = nullptr) {
    form->addWidget(new QLabel(caption, this), line, 0);
    auto* box = new QHBoxLayout;
    for (QWidget* w : {a, b, c, d})
      if (w) box->addWidget(w);
    box->addStretch();
    form->addLayout(box, line++, 1);
  };

  editBuffer = new QSpinBox(this);
  editBuffer->setObjectName(QStringLiteral("editBuffer"));
  editBuffer->setRange(0, 1000);
  editBuffer->setSingleStep(5);
  // The buffer is held in metres and shown in millimetres: 0.025 shows as 25. The spin box keeps
  // it within 0 to 1000 mm.
  editBuffer->setValue(int(std::lround(print.Buffer * 1000)));
  editBuffer->setSuffix(QStringLiteral(" mm"));
  row(QStringLiteral("View Buffer"), editBuffer);

  comboScale = new QComboBox(this);
  comboScale->setObjectName(QStringLiteral("comboScale"));
  comboScale->setEditable(true);
  // Wide enough for a scale of a whole country (1 : 10,000,000) without cutting it off.
  comboScale->setMinimumContentsLength(11);
  comboScale->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  comboScale->addItems(scales.isEmpty() ? kScales : scales);
  // Set as edit text, so a scale that is not one of the items still shows; 25000.4 shows as
  // "25000".
  comboScale->setEditText(QString::number(std::llround(print.Scale)));
  row(QStringLiteral("Scale"), new QLabel(QStringLiteral("1 :"), this), comboScale);

  comboPageSize = new QComboBox(this);
  comboPageSize->setObjectName(QStringLiteral("comboPageSize"));
  const QStringList sizes = pageSizes.isEmpty() ? kPageSizes : pageSizes;
  // Each item keeps its index in sizes as its data. When the feature size item is dropped for a
  // point, later items sit one place earlier in the combo, but their codes stay the same.
  for (int code = 0; code < sizes.size(); ++code)
    // A point has no size of its own to print at.
    if (!(code == paperFeature && print.IsPointRequest())) comboPageSize->addItem(sizes[code], code);
  // findData gives -1 when the request's paper code is not listed, for example feature size on a
  // point request; nothing is then chosen, and ChosenPaperCode falls back to the first item.
  comboPageSize->setCurrentIndex(comboPageSize->findData(print.PaperSize));
  comboOrientation = new QComboBox(this);
  comboOrientation->setObjectName(QStringLiteral("comboOrientation"));
  comboOrientation->addItems({QStringLiteral("portrait"), QStringLiteral("landscape")});
  // Any orientation other than 1 is shown as portrait.
  comboOrientation->setCurrentIndex(print.Orientation == 1 ? 1 : 0);
  row(QStringLiteral("Page Size"), comboPageSize, new QLabel(QStringLiteral("Orientation"), this), comboOrientation);

  editDescription = new QLineEdit(print.Title, this);
  editDescription->setObjectName(QStringLiteral("editDescription"));
  row(QStringLiteral("Print Description"), editDescription);

  // Makes a narrow millimetre edit filled from a value in metres.
  auto numberEdit = [&](const char* name, double metres) {
    auto* edit = new QLineEdit(millimetres(metres), this);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(80);
    return edit;
  };
  editWidth = numberEdit("editWidth", print.PaperWidth);
  editHeight = numberEdit("editHeight", print.PaperHeight);
  editBorder = numberEdit("editBorder", print.Margin);
  row(QStringLiteral("Width"), editWidth, new QLabel(QStringLiteral("Height"), this), editHeight);
  row(QStringLiteral("Border"), editBorder, new QLabel(QStringLiteral("mm"), this));

  chkGrid = new QCheckBox(QStringLiteral("Draw Grid at"), this);
  chkGrid->setObjectName(QStringLiteral("chkGrid"));
  chkGrid->setChecked(print.Grid);
  editGridInterval = new QLineEdit(QString::number(print.GridInterval), this);
  editGridInterval->setObjectName(QStringLiteral("editGridInterval"));
  btnGrid = new QPushButton(QStringLiteral("..."), this);
  btnGrid->setObjectName(QStringLiteral("btnGrid"));
  auto* gridBox = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{chkGrid, editGridInterval, new QLabel(QStringLiteral("m"), this),
                                                   new QLabel(QStringLiteral("intervals"), this), btnGrid})
    gridBox->addWidget(w);
  // The grid line spans both form columns, with no caption of its own.
  form->addLayout(gridBox, line++, 0, 1, 2);

  chkMapBook = new QCheckBox(QStringLiteral("Map Book"), this);
  chkMapBook->setObjectName(QStringLiteral("chkMapBook"));
  chkMapBook->setChecked(print.MapBook);
  editOverlap = new QSpinBox(this);
  editOverlap->setObjectName(QStringLiteral("editOverlap"));
  editOverlap->setRange(0, 500);
  editOverlap->setSingleStep(5);
  editOverlap->setValue(int(std::lround(print.Overlap * 1000)));
  chkStrips = new QCheckBox(QStringLiteral("Strips"), this);
  chkStrips->setObjectName(QStringLiteral("chkStrips"));
  chkStrips->setChecked(print.SingleRow);
  btnMapBook = new QPushButton(QStringLiteral("..."), this);
  btnMapBook->setObjectName(QStringLiteral("btnMapBook"));
  auto* bookBox = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{chkMapBook, new QLabel(QStringLiteral("Overlap"), this),
                                                   editOverlap, chkStrips, btnMapBook})
    bookBox->addWidget(w);
  form->addLayout(bookBox, line++, 0, 1, 2);

  comboSpheroid = new QComboBox(this);
  comboSpheroid->setObjectName(QStringLiteral("comboSpheroid"));
  comboSpheroid->addItems({QStringLiteral("none / unknown"), QStringLiteral("clarke 1880"), QStringLiteral("wgs 1984")});
  // A spheroid outside 0 to 2, or a zone outside 0 to 12, is shown as "none / unknown". The combo
  // index is stored as the value.
  comboSpheroid->setCurrentIndex(print.Spheroid >= 0 && print.Spheroid <= 2 ? print.Spheroid : 0);
  row(QStringLiteral("Coordinate System"), comboSpheroid);
  comboZone = new QComboBox(this);
  comboZone->setObjectName(QStringLiteral("comboZone"));
  comboZone->addItem(QStringLiteral("none / unknown"));
  // Zone z is listed as "lo" 13 + 2z: zone 1 is "lo 15" and zone 12 is "lo 37". This matches
  // GPrint::ReadProjectionName, so the combo index equals Zone.
  for (int zone = 1; zone <= 12; ++zone) comboZone->addItem(QStringLiteral("lo %1").arg(13 + 2 * zone));
  comboZone->setCurrentIndex(print.Zone >= 0 && print.Zone <= 12 ? print.Zone : 0);
  row(QStringLiteral("Local Origin"), comboZone);

  auto* preview = new QVBoxLayout;
  for (QLabel*& label : labelPreview) {
    label = new QLabel(this);
    preview->addWidget(label);
  }
  form->addLayout(preview, line++, 0, 1, 2);

  // Comes before the connections and the first Recompute below, which use btnOk.
  LayOutWithOkCancel(this, form, btnOk, btnCancel);

  // Copies back before accept, so the request already holds the dialog's values when the dialog
  // returns.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    CopyBack();
    accept();
  });
  // The sub-dialogs edit grid_ and mapBook_, the dialog's own copies, not the request.
  connect(btnGrid, &QPushButton::clicked, this, [this] { ShowGridDialog(grid_, this); });
  connect(btnMapBook, &QPushButton::clicked, this, [this] { ShowMapBookDialog(mapBook_, this); });
  auto recompute = [this] { Recompute(); };
  connect(editBuffer, &QSpinBox::valueChanged, this, recompute);
  connect(editOverlap, &QSpinBox::valueChanged, this, recompute);
  connect(comboScale, &QComboBox::editTextChanged, this, recompute);
  // Choosing feature size unticks Map Book before recomputing; Recompute also disables it for that
  // size.
  connect(comboPageSize, &QComboBox::currentIndexChanged, this, [this] {
    if (ChosenPaperCode() == paperFeature) chkMapBook->setChecked(false);
    Recompute();
  });
  connect(comboOrientation, &QComboBox::currentIndexChanged, this, recompute);
  // textEdited fires only when the user types, not on the setText calls in Recompute, so
  // Recompute's own updates of these edits do not trigger another recompute.
  for (QLineEdit* edit : {editWidth, editHeight, editBorder}) connect(edit, &QLineEdit::textEdited, this, recompute);
  connect(chkMapBook, &QCheckBox::toggled, this, recompute);
  connect(chkStrips, &QCheckBox::toggled, this, recompute);
  // Sets the first preview, paper edits and Ok state from the request's values.
  Recompute();
}

int TfrmSelectPage::ChosenPaperCode() const {
  // A missing selection (-1) reads as the first item. An empty combo gives paperA4.
  const int index = std::max(0, comboPageSize->currentIndex());
  return comboPageSize->count() > 0 ? comboPageSize->itemData(index).toInt() : paperA4;
}

double TfrmSelectPage::chosenScale() const {
  bool ok = false;
  // Empty or non-numeric text, such as "25,000", gives -1.
  const double scale = comboScale->currentText().trimmed().toDouble(&ok);
  return ok ? scale : -1;
}

TPaperSize TfrmSelectPage::chosenPaper() const {
  TPaperSize paper;
  // Standard sizes come from StandardPaperSize with the chosen orientation. For any other code,
  // the three millimetre edits are read as metres.
  if (!StandardPaperSize(ChosenPaperCode(), comboOrientation->currentIndex(), paper))
    paper = {metresOf(editWidth), metresOf(editHeight), metresOf(editBorder)};
  return paper;
}

void TfrmSelectPage::Recompute() {
  // Calls that arrive from signals raised while the controls are being updated return at once.
  if (recomputing_) return;
  recomputing_ = true;
  const int code = ChosenPaperCode();
  const bool point = print_.IsPointRequest();
  // Starts from the request's own values, such as its area and map units per metre, and overrides
  // the rest with what is on screen. The request itself is not changed.
  TPrintLayoutRequest request = print_.LayoutRequest();
  request.paper = code;
  request.scale = chosenScale();
  request.buffer = editBuffer->value() / 1000.0;
  request.page = chosenPaper();
  request.overlap = editOverlap->value() / 1000.0;
  request.mapBook = chkMapBook->isChecked();
  request.singleRow = chkStrips->isChecked();
  const TPrintLayout layout = ComputePrintLayout(request);

  // For every size except user defined, the edits show the size in use: the standard page in the
  // chosen orientation, or for feature size the map's own width and height with no border.
  if (code != paperUserDefined) {
    const TPaperSize shown = code == paperFeature ? TPaperSize{layout.mapWidth, layout.mapHeight, 0} : request.page;
    editWidth->setText(millimetres(shown.width));
    editHeight->setText(millimetres(shown.height));
    editBorder->setText(millimetres(shown.margin));
  }
  // Only a user-defined size can be typed; for all other sizes the edits are read-only.
  for (QLineEdit* edit : {editWidth, editHeight, editBorder}) edit->setReadOnly(code != paperUserDefined);

  const bool fits = layout.valid && layout.fits;
  btnOk->setEnabled(fits);
  QStringList lines;
  // When the layout does not fit, Ok is off and the warning is shown, whatever the paper.
  if (!fits) {
    lines = {QStringLiteral("The selected  print will not  fit on the  page"),
             QStringLiteral("size above, at this scale. Please increase"),
             QStringLiteral("the page size or increase the scale value.")};
  } else if (code != paperFeature && !point && !request.mapBook) {
    // The "0." pattern formats shareUsed as a whole number.
    lines = {QStringLiteral("The selected print will use approximately"),
             cv::formatFloat(QStringLiteral("0."), layout.shareUsed) +
                 QStringLiteral(" % of  the  selected  page  size  for  the"),
             QStringLiteral("print feature.")};
  } else if (code != paperFeature && !point) {
    lines = {QStringLiteral("The selected print will be %1 pages across").arg(layout.columns),
             QStringLiteral("and %1 pages down giving a total output").arg(layout.rows),
             QStringLiteral("of %1 pages at the selected page size.").arg(layout.PageCount())};
  }
  // value(i) gives an empty string past the end, so labels for missing lines are cleared.
  for (int i = 0; i < 3; ++i) labelPreview[i]->setText(lines.value(i));

  // The map book controls are disabled for feature size and for a point; CopyBack then ignores
  // their ticks.
  const bool bookAllowed = code != paperFeature && !point;
  for (QWidget* w : std::initializer_list<QWidget*>{chkMapBook, chkStrips, editOverlap}) w->setEnabled(bookAllowed);
  recomputing_ = false;
}

QStringList TfrmSelectPage::PreviewLines() const {
  QStringList lines;
  // Blank labels are skipped, so an empty preview gives an empty list.
  for (const QLabel* label : labelPreview)
    if (!label->text().isEmpty()) lines << label->text();
  return lines;
}

bool TfrmSelectPage::OkEnabled() const { return btnOk->isEnabled(); }

void TfrmSelectPage::CopyBack() {
  print_.Buffer = editBuffer->value() / 1000.0;
  print_.Scale = chosenScale();
  print_.PaperSize = ChosenPaperCode();
  print_.Orientation = comboOrientation->currentIndex() == 1 ? 1 : 0;
  // Spaces in the description become underscores: "Main road" is stored as "Main_road".
  print_.Title = editDescription->text().replace(u' ', u'_');
  // For feature size, the request's paper width, height and margin are kept; Generate takes the
  // map size from the layout.
  if (print_.PaperSize != paperFeature) {
    const TPaperSize paper = chosenPaper();
    print_.PaperWidth = paper.width;
    print_.PaperHeight = paper.height;
    print_.Margin = paper.margin;
  }
  print_.Grid = chkGrid->isChecked();
  bool ok = false;
  const int interval = editGridInterval->text().trimmed().toInt(&ok);
  // A grid interval that is not a whole number leaves the old one in place.
  if (ok) print_.GridInterval = interval;
  // A tick on a disabled Map Book or Strips box, as with feature size or a point, is stored as
  // off.
  print_.MapBook = chkMapBook->isChecked() && chkMapBook->isEnabled();
  print_.Overlap = editOverlap->value() / 1000.0;
  print_.SingleRow = chkStrips->isChecked() && chkStrips->isEnabled();
  // The combo indexes are stored as they are: 0 is "none / unknown", and 1 to 12 are the zones.
  print_.Spheroid = comboSpheroid->currentIndex();
  print_.Zone = comboZone->currentIndex();
  print_.GridSettings = grid_;
  print_.MapBookSettings = mapBook_;
}

void TfrmSelectPage::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter move the focus on; every other key gets the default dialog handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ShowPageDialog(GPrint& print, const QStringList& pageSizes, const QStringList& scales) {
  TfrmSelectPage form(print, pageSizes, scales);
  // The form copies its settings back itself when Ok is pressed on screen; a scripted Ok does here.
  if (!cv::runForm(form)) return false;
  // A run that ends without acceptance still counts as Ok, but only when Ok is enabled, that is,
  // when the request fits. The settings are then copied back here.
  if (form.result() != QDialog::Accepted) {
    if (!form.OkEnabled()) return false;
    form.CopyBack();
  }
  return true;
}
