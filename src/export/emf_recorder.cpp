/*
 * Records drawing as an enhanced metafile through libUEMF. Each drawing call builds one record and
 * appends it to the in-memory track that Start opens and Finish writes to the file. Pens, brushes
 * and fonts become objects in a handle table, made through the hooks the TMetafileRecorder base
 * declares (CreatePen, SelectObject, DeleteObject and the like). Clip changes become saved and
 * restored device states. Start must succeed before any other call. Any record that cannot be
 * built or appended sets failed_, and Finish then reports the whole file as failed.
 */
#include "export/emf_recorder.h"

#include "export/metafile_bitmap.h"

#include <uemf.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Only red, green and blue are kept; the record's colour carries no alpha.
U_COLORREF colourRef(const QColor& colour) { return colorref3_set(colour.red(), colour.green(), colour.blue()); }

// The box around all polygons, widened on every side by margin (the pen width) so that a thick
// stroke still lies inside the record's bounds.
U_RECTL boundsOf(const std::vector<QPolygon>& polygons, int margin) {
  QRect box;
  for (const QPolygon& polygon : polygons) box |= polygon.boundingRect();
  box.adjust(-margin, -margin, margin, margin);
  return {box.left(), box.top(), box.right(), box.bottom()};
}

// The points of every polygon one after the other, with each polygon's count.
void flatten(const std::vector<QPolygon>& polygons, std::vector<U_POINTL>& points, std::vector<uint32_t>& counts) {
  for (const QPolygon& polygon : polygons) {
    counts.push_back(uint32_t(polygon.size()));
    for (const QPoint& p : polygon) points.push_back(point32_set(p.x(), p.y()));
  }
}

class EmfRecorder final : public TMetafileRecorder {
public:
  // Frees the track and the handle table only when Start created them, so a recorder whose Start
  // failed part way frees whichever of the two exists.
  ~EmfRecorder() override {
    if (track_) emf_free(&track_);
    if (handles_) emf_htable_free(&handles_);
  }

  bool Start(const QString& file, QSize size, double dpi, QString* error) override {
    const QByteArray name = QFile::encodeName(file);
    // The track starts at 1 MiB and grows by 1 MiB; the handle table starts with 128 slots and
    // grows by 128.
    if (emf_start(name.constData(), 1 << 20, 1 << 20, &track_) || emf_htable_create(128, 128, &handles_)) {
      if (error) *error = QStringLiteral("The file cannot be created.");
      return false;
    }
    // The frame is the picture's size in hundredths of a millimetre; the reference device has the
    // picture's resolution, so readers find the same pixels per millimetre.
    const double mmPerPixel = 25.4 / dpi;
    const U_RECTL bounds{0, 0, size.width() - 1, size.height() - 1};
    const U_RECTL frame{0, 0, int32_t(std::lround(size.width() * mmPerPixel * 100)),
                        int32_t(std::lround(size.height() * mmPerPixel * 100))};
    const U_SIZEL millimetres{std::max(1, int(std::lround(size.width() * mmPerPixel))),
                              std::max(1, int(std::lround(size.height() * mmPerPixel)))};
    // The device size is derived back from whole millimetres, so device size over millimetres
    // stays at the picture's dpi. At 96 dpi a 200-pixel width is 52.92 mm: it is framed as 5292,
    // given as 53 mm, and gives a device of lround(200.3) = 200 pixels. The max(1, ...) keeps a
    // tiny picture from a zero size.
    const U_SIZEL device{int32_t(std::lround(millimetres.cx / mmPerPixel)),
                         int32_t(std::lround(millimetres.cy / mmPerPixel))};
    // The description: the program, then the picture's name, each ended by a null, then a null.
    QString description = QStringLiteral("Cartoveris") + QChar(0) + QFileInfo(file).completeBaseName() + QChar(0) + QChar(0);
    // The description goes in as the QString's own UTF-16 units, nulls included; the header is the
    // first record of the track.
    append(U_EMRHEADER_set(bounds, frame, nullptr, U_CBSTR(description.size()),
                           reinterpret_cast<uint16_t*>(description.data()), device, millimetres, 0));
    // Text is drawn without filling its cell, and its reference point is the left end of the
    // baseline, as the engine passes it. Fills use the alternate (odd-even) rule until
    // WriteFillMode changes it.
    append(U_EMRSETBKMODE_set(U_TRANSPARENT));
    append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    append(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    return !failed_;
  }

  bool Finish(QString* error) override {
    // Ends with no clip in force, set through the base class's SetClip, before the end record goes
    // in.
    SetClip(std::nullopt);
    append(U_EMREOF_set(0, nullptr, track_));
    // emf_finish writes the track to the file Start named; it runs only when every earlier record
    // went in.
    if (failed_ || emf_finish(track_, handles_)) {
      if (error) *error = QStringLiteral("The metafile could not be written.");
      return false;
    }
    return true;
  }

  void Polylines(const std::vector<QPolygon>& lines) override {
    std::vector<U_POINTL> points;
    std::vector<uint32_t> counts;
    flatten(lines, points, counts);
    if (points.empty()) return;
    const U_RECTL bounds = boundsOf(lines, CurrentPen() ? CurrentPen()->width : 1);
    // One polyline uses the single-polyline record; several share one record that carries their
    // counts. Bounds widen by the current pen's width, or by 1 with no pen.
    if (counts.size() == 1)
      append(U_EMRPOLYLINE_set(bounds, counts[0], points.data()));
    else
      append(U_EMRPOLYPOLYLINE_set(bounds, uint32_t(counts.size()), counts.data(), uint32_t(points.size()),
                                   points.data()));
  }

  void Polygons(const std::vector<QPolygon>& rings) override {
    std::vector<U_POINTL> points;
    std::vector<uint32_t> counts;
    flatten(rings, points, counts);
    if (points.empty()) return;
    const U_RECTL bounds = boundsOf(rings, CurrentPen() ? CurrentPen()->width : 1);
    if (counts.size() == 1)
      append(U_EMRPOLYGON_set(bounds, counts[0], points.data()));
    else
      append(U_EMRPOLYPOLYGON_set(bounds, uint32_t(counts.size()), counts.data(), uint32_t(points.size()),
                                  points.data()));
  }

  void Text(QPoint baseline, const QString& text, const QVector<int>& advances, const QColor& colour) override {
    if (text.isEmpty()) return;
    SetTextColour(colour);
    // dx is cut, or padded with zeros, to the text's length, since the record takes one advance
    // per UTF-16 unit.
    std::vector<uint32_t> dx(advances.begin(), advances.end());
    dx.resize(size_t(text.size()), 0);
    int length = 0;
    for (uint32_t d : dx) length += int(d);
    const int height = CurrentFont() ? CurrentFont()->pixelHeight : 12;
    const int reach = length + height;  // the text can turn any way about its start
    // Example: three units of 8 pixels at a 12-pixel height give a reach of 36, a 72-pixel square
    // centred on the start of the baseline.
    const U_RECTL bounds{baseline.x() - reach, baseline.y() - reach, baseline.x() + reach, baseline.y() + reach};
    // The text goes in as UTF-16 units (2 bytes each) with an empty clipping rectangle; emrText is
    // freed here once the record has been built from it.
    char* emrText = emrtext_set(point32_set(baseline.x(), baseline.y()), U_NUM_STR(text.size()), 2,
                                const_cast<ushort*>(text.utf16()), U_ETO_NONE, U_RECTL{0, 0, -1, -1}, dx.data());
    append(U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(emrText)));
    std::free(emrText);
  }

  void Image(const QRect& target, const QImage& image) override {
    if (image.isNull() || target.isEmpty()) return;
    const TMetafileBitmap bitmap(image);
    // A bitmap that could not be converted marks the whole file as failed instead of silently
    // dropping the picture.
    if (!bitmap.Valid()) {
      failed_ = true;
      return;
    }
    const U_RECTL bounds{target.left(), target.top(), target.right(), target.bottom()};
    // The whole bitmap stretches into target, with its top-left corner at target's.
    append(U_EMRSTRETCHDIBITS_set(bounds, point32_set(target.left(), target.top()),
                                  point32_set(target.width(), target.height()), point32_set(0, 0),
                                  point32_set(bitmap.Width(), bitmap.Height()), U_DIB_RGB_COLORS, U_SRCCOPY,
                                  bitmap.Info(), bitmap.ByteCount(), bitmap.Pixels()));
  }

protected:
  uint32_t CreatePen(const TMetafilePen& pen) override {
    uint32_t handle = 0;
    // An invisible pen is a null pen, created like any other so that it can be selected.
    if (!pen.visible) {
      append(createpen_set(&handle, handles_, logpen_set(U_PS_NULL, point32_set(0, 0), colourRef(pen.colour))));
    } else if (pen.dashes.isEmpty() && pen.cap == Qt::RoundCap && pen.join == Qt::RoundJoin) {
      append(createpen_set(&handle, handles_,
                           logpen_set(U_PS_SOLID, point32_set(pen.width, 0), colourRef(pen.colour))));
    } else {
      uint32_t style = U_PS_GEOMETRIC;
      style |= pen.cap == Qt::FlatCap ? U_PS_ENDCAP_FLAT : pen.cap == Qt::SquareCap ? U_PS_ENDCAP_SQUARE : U_PS_ENDCAP_ROUND;
      // MiterJoin and SvgMiterJoin both give a mitre. Any other join is round, as is any cap other
      // than flat or square.
      style |= pen.join == Qt::MiterJoin || pen.join == Qt::SvgMiterJoin ? U_PS_JOIN_MITER
               : pen.join == Qt::BevelJoin                              ? U_PS_JOIN_BEVEL
                                                                        : U_PS_JOIN_ROUND;
      // Dash lengths arrive in device pixels (the engine multiplies them by the pen width); any
      // entry at all switches on the user style.
      std::vector<U_STYLEENTRY> entries(pen.dashes.begin(), pen.dashes.end());
      if (!entries.empty()) style |= U_PS_USERSTYLE;
      PU_EXTLOGPEN logPen = extlogpen_set(style, uint32_t(pen.width), U_BS_SOLID, colourRef(pen.colour), 0,
                                          U_NUM_STYLEENTRY(entries.size()), entries.empty() ? nullptr : entries.data());
      append(extcreatepen_set(&handle, handles_, nullptr, 0, nullptr, logPen));
      // extlogpen_set allocates logPen; the pen record is built from it, then it is freed here.
      std::free(logPen);
    }
    return handle;
  }

  uint32_t CreateBrush(const TMetafileBrush& brush) override {
    uint32_t style = U_BS_SOLID, hatch = 0;
    // No brush becomes a null brush and a solid pattern a solid brush. Any other style becomes a
    // hatch chosen by MetafileHatch; the engine only ever passes solid or one of six hatch
    // patterns.
    if (brush.style == Qt::NoBrush)
      style = U_BS_NULL;
    else if (brush.style != Qt::SolidPattern) {
      style = U_BS_HATCHED;
      hatch = MetafileHatch(brush.style);
    }
    uint32_t handle = 0;
    append(createbrushindirect_set(&handle, handles_, logbrush_set(style, colourRef(brush.colour), int32_t(hatch))));
    return handle;
  }

  uint32_t CreateFont(const TMetafileFont& font) override {
    // face starts zeroed and takes at most U_LF_FACESIZE - 1 units, so the name always ends in a
    // null unit.
    uint16_t face[U_LF_FACESIZE] = {};
    const QString family = font.family.left(U_LF_FACESIZE - 1);
    std::copy(family.utf16(), family.utf16() + family.size(), face);
    // A negative height asks for that character height rather than a cell height. Escapement and
    // orientation both take the engine's tenths of a degree, so the letters turn with the
    // baseline.
    const U_LOGFONT logFont = logfont_set(-font.pixelHeight, 0, font.escapement, font.escapement, font.weight,
                                          font.italic, font.underline, font.strikeOut, U_DEFAULT_CHARSET,
                                          U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                          U_DEFAULT_PITCH | U_FF_DONTCARE, face);
    uint32_t handle = 0;
    append(extcreatefontindirectw_set(&handle, handles_, reinterpret_cast<const char*>(&logFont), nullptr));
    return handle;
  }

  void SelectObject(uint32_t handle) override { append(selectobject_set(handle, handles_)); }
  void DeleteObject(uint32_t& handle) override { append(deleteobject_set(&handle, handles_)); }
  void WriteFillMode(bool winding) override { append(U_EMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE)); }
  void WriteTextColour(const QColor& colour) override { append(U_EMRSETTEXTCOLOR_set(colourRef(colour))); }
  void WriteClip(const QRect& clip) override {
    append(U_EMRSAVEDC_set());
    // Each clip saves the state first so that RestoreState can drop it. The record's rectangle
    // excludes its right and bottom edges, hence the +1: QRect(0, 0, 100, 50) has right() 99 and
    // is written as 0, 0, 100, 50.
    append(U_EMRINTERSECTCLIPRECT_set({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1}));
  }
  // -1 restores the state saved most recently.
  void RestoreState() override { append(U_EMRRESTOREDC_set(-1)); }

private:
  void append(char* record) {
    // emf_append is told to free the record (last argument 1). A null record means its builder
    // failed.
    if (!record || emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), track_, 1)) failed_ = true;
  }

  EMFTRACK* track_ = nullptr;
  EMFHANDLES* handles_ = nullptr;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<TMetafileRecorder> MakeEmfRecorder() { return std::make_unique<EmfRecorder>(); }
