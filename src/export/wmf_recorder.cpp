/*
 * Writes a placeable Windows metafile through libUEMF, as the TMetafileRecorder behind the base
 * class's drawing calls. Start must come first: it creates the record track and the object handle
 * table and writes the header plus initial window, background, text and fill settings. The drawing
 * methods and the Create/Select/Delete object overrides then each append records. Any record that
 * fails to build or append sets failed_, which Start and Finish report. Finish ends the clip,
 * appends the end record and writes the file; the destructor frees the track and the handle table
 * in every case.
 */
#include "export/wmf_recorder.h"

#include "export/metafile_bitmap.h"

#include <uwmf.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>

namespace {

// Alpha is dropped: the metafile colour carries only red, green and blue.
U_COLORREF colourRef(const QColor& colour) { return colorref3_set(colour.red(), colour.green(), colour.blue()); }

// The format stores 16-bit coordinates, so out-of-range values are pinned to the edge: 40000
// becomes 32767 and -40000 becomes -32768.
int16_t clamp16(int value) { return int16_t(std::clamp(value, -32768, 32767)); }
U_POINT16 point16(const QPoint& p) { return point16_set(clamp16(p.x()), clamp16(p.y())); }

class WmfRecorder final : public TMetafileRecorder {
public:
  ~WmfRecorder() override {
    if (track_) wmf_free(&track_);
    if (handles_) wmf_htable_free(&handles_);
  }

  bool Start(const QString& file, QSize size, double dpi, QString* error) override {
    const QByteArray name = QFile::encodeName(file);
    // Both the track buffer and its growth step are 1 << 20 bytes. The handle table starts at 128
    // entries and grows by 128.
    if (wmf_start(name.constData(), 1 << 20, 1 << 20, &track_) || wmf_htable_create(128, 128, &handles_)) {
      if (error) *error = QStringLiteral("The file cannot be created.");
      return false;
    }
    // A placeable header: the picture's size in inches at dpi logical units per inch.
    U_PAIRF inches{float(size.width() / dpi), float(size.height() / dpi)};
    char* header = U_WMRHEADER_set(&inches, unsigned(std::lround(dpi)));
    // A header failure does not stop Start at once: the settings records are still attempted, and
    // the return value reports failed_.
    if (!header || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), track_, 1)) failed_ = true;
    append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    append(U_WMRSETWINDOWEXT_set(point16_set(clamp16(size.width()), clamp16(size.height()))));
    append(U_WMRSETBKMODE_set(U_TRANSPARENT));
    append(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    append(U_WMRSETPOLYFILLMODE_set(U_ALTERNATE));
    return !failed_;
  }

  bool Finish(QString* error) override {
    SetClip(std::nullopt);
    append(U_WMREOF_set());
    if (failed_ || wmf_finish(track_)) {
      if (error) *error = QStringLiteral("The metafile could not be written.");
      return false;
    }
    return true;
  }

  // Each line becomes its own polyline record. Lines with fewer than two points are skipped, and a
  // record takes at most 32767 points; the points beyond that count are not drawn.
  void Polylines(const std::vector<QPolygon>& lines) override {
    for (const QPolygon& line : lines) {
      std::vector<U_POINT16> points;
      for (const QPoint& p : line) points.push_back(point16(p));
      if (points.size() >= 2) append(U_WMRPOLYLINE_set(uint16_t(std::min<size_t>(points.size(), 32767)), points.data()));
    }
  }

  // All rings go into one record, so a ring inside another can show as a hole under the current
  // fill mode. A single ring uses the plain polygon record; several rings use the poly-polygon
  // record with a point count per ring. Each ring is cut to 32767 points.
  void Polygons(const std::vector<QPolygon>& rings) override {
    std::vector<U_POINT16> points;
    std::vector<uint16_t> counts;
    for (const QPolygon& ring : rings) {
      counts.push_back(uint16_t(std::min<qsizetype>(ring.size(), 32767)));
      for (qsizetype i = 0; i < counts.back(); ++i) points.push_back(point16(ring[i]));
    }
    if (points.empty()) return;
    if (counts.size() == 1)
      append(U_WMRPOLYGON_set(counts[0], points.data()));
    else
      append(U_WMRPOLYPOLYGON_set(uint16_t(counts.size()), counts.data(), points.data()));
  }

  // Text goes out as Latin-1 bytes. dx has one entry per byte: advances fill the entries they
  // cover, and the rest stay 0.
  void Text(QPoint baseline, const QString& text, const QVector<int>& advances, const QColor& colour) override {
    QByteArray latin1 = text.toLatin1();
    if (latin1.isEmpty()) return;
    SetTextColour(colour);
    std::vector<int16_t> dx(size_t(latin1.size()), 0);
    for (qsizetype i = 0; i < std::min(advances.size(), latin1.size()); ++i) dx[size_t(i)] = clamp16(advances[i]);
    append(U_WMREXTTEXTOUT_set(point16(baseline), int16_t(latin1.size()), U_ETO_NONE, latin1.constData(), dx.data(),
                               U_RECT16{0, 0, 0, 0}));
  }

  void Image(const QRect& target, const QImage& image) override {
    if (image.isNull() || target.isEmpty()) return;
    const TMetafileBitmap bitmap(image);
    // A bitmap that cannot be converted marks the whole recording failed, so Finish returns false.
    if (!bitmap.Valid()) {
      failed_ = true;
      return;
    }
    append(U_WMRSTRETCHDIB_set(point16(target.topLeft()), point16(QPoint(target.width(), target.height())),
                               point16_set(0, 0), point16(QPoint(bitmap.Width(), bitmap.Height())), U_DIB_RGB_COLORS,
                               U_SRCCOPY, bitmap.Info(), bitmap.ByteCount(), bitmap.Pixels()));
  }

protected:
  uint32_t CreatePen(const TMetafilePen& pen) override {
    // The old format knows only its own dash styles for thin pens.
    uint16_t style = pen.visible ? U_PS_SOLID : U_PS_NULL;
    // A dash pattern of one or two entries maps to the plain dash style, and a longer one to
    // dash-dot. The actual dash lengths are not kept.
    if (pen.visible && !pen.dashes.isEmpty()) style = pen.dashes.size() > 2 ? U_PS_DASHDOT : U_PS_DASH;
    uint32_t handle = 0;
    append(wcreatepenindirect_set(&handle, handles_, U_PEN_set(style, uint16_t(pen.width), colourRef(pen.colour))));
    return handle;
  }

  uint32_t CreateBrush(const TMetafileBrush& brush) override {
    uint16_t style = U_BS_SOLID, hatch = 0;
    if (brush.style == Qt::NoBrush)
      style = U_BS_NULL;
    else if (brush.style != Qt::SolidPattern) {
      style = U_BS_HATCHED;
      // Patterns other than none and solid become a hatched brush, with the hatch chosen by
      // MetafileHatch.
      hatch = uint16_t(MetafileHatch(brush.style));
    }
    uint32_t handle = 0;
    append(wcreatebrushindirect_set(&handle, handles_, U_WLOGBRUSH_set(style, colourRef(brush.colour), hatch)));
    return handle;
  }

  uint32_t CreateFont(const TMetafileFont& font) override {
    // The face name is limited to 31 bytes.
    QByteArray face = font.family.toLatin1().left(31);
    // The height is negated because, under the GDI convention, a negative height asks for that
    // character height rather than a cell height. Escapement and orientation both take the same
    // value.
    U_FONT* record = U_FONT_set(clamp16(-font.pixelHeight), 0, clamp16(font.escapement), clamp16(font.escapement),
                                clamp16(font.weight), font.italic, font.underline, font.strikeOut, U_DEFAULT_CHARSET,
                                U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
    uint32_t handle = 0;
    append(wcreatefontindirect_set(&handle, handles_, record));
    // The library allocates the font record, and it is freed here once the create-font record has
    // been appended.
    std::free(record);
    return handle;
  }

  void SelectObject(uint32_t handle) override { append(wselectobject_set(handle, handles_)); }
  void DeleteObject(uint32_t& handle) override { append(wdeleteobject_set(&handle, handles_)); }
  void WriteFillMode(bool winding) override { append(U_WMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE)); }
  void WriteTextColour(const QColor& colour) override { append(U_WMRSETTEXTCOLOR_set(colourRef(colour))); }
  // The device state is saved before the intersection so that RestoreState can undo this clip.
  // QRect's bottom-right is inclusive, while the record's right and bottom edges are exclusive;
  // hence the +1.
  void WriteClip(const QRect& clip) override {
    append(U_WMRSAVEDC_set());
    append(U_WMRINTERSECTCLIPRECT_set(U_RECT16_set(point16(clip.topLeft()), point16(clip.bottomRight() + QPoint(1, 1)))));
  }
  // -1 restores the most recently saved state, which undoes the last WriteClip.
  void RestoreState() override { append(U_WMRRESTOREDC_set(-1)); }

private:
  void append(char* record) {
    if (!record || wmf_append(reinterpret_cast<U_METARECORD*>(record), track_, 1)) failed_ = true;
  }

  WMFTRACK* track_ = nullptr;
  WMFHANDLES* handles_ = nullptr;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<TMetafileRecorder> MakeWmfRecorder() { return std::make_unique<WmfRecorder>(); }
