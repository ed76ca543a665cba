/*
 * Keeps the last pen, brush, font, fill mode, text colour and clip written, so each format's
 * recorder writes a record only when one of them changes. A new object is selected before the one
 * it replaces is deleted. Changing or lifting a clip restores the saved device state, which also
 * undoes the selections and modes made since, so the held objects and modes are written again
 * before a new clip is saved.
 */
#include "export/metafile_recorder.h"

#include <uemf.h>

uint32_t MetafileHatch(Qt::BrushStyle style) {
  switch (style) {
    case Qt::HorPattern: return U_HS_HORIZONTAL;
    case Qt::VerPattern: return U_HS_VERTICAL;
    case Qt::FDiagPattern: return U_HS_FDIAGONAL;
    case Qt::BDiagPattern: return U_HS_BDIAGONAL;
    case Qt::CrossPattern: return U_HS_CROSS;
    // Any other style, NoBrush and SolidPattern included, gets the diagonal cross.
    default: return U_HS_DIAGCROSS;
  }
}

void TMetafileRecorder::SetPen(const TMetafilePen& pen) {
  if (pen_ && *pen_ == pen) return;
  pen_ = pen;
  ReplaceObject(penHandle_, CreatePen(pen));
}

void TMetafileRecorder::SetBrush(const TMetafileBrush& brush) {
  if (brush_ && *brush_ == brush) return;
  brush_ = brush;
  ReplaceObject(brushHandle_, CreateBrush(brush));
}

void TMetafileRecorder::SetFont(const TMetafileFont& font) {
  if (font_ && *font_ == font) return;
  font_ = font;
  ReplaceObject(fontHandle_, CreateFont(font));
}

void TMetafileRecorder::SetWindingFill(bool winding) {
  if (winding == winding_) return;
  winding_ = winding;
  WriteFillMode(winding);
}

void TMetafileRecorder::SetTextColour(const QColor& colour) {
  if (textColour_ && *textColour_ == colour) return;
  textColour_ = colour;
  WriteTextColour(colour);
}

void TMetafileRecorder::SetClip(const std::optional<QRect>& clip) {
  if (clip == clip_) return;
  if (clip_) {
    // Restoring the device state also restores the objects and modes selected since: select them
    // again.
    RestoreState();
    for (uint32_t handle : {penHandle_, brushHandle_, fontHandle_})
      if (handle) SelectObject(handle);
    WriteFillMode(winding_);
    if (textColour_) WriteTextColour(*textColour_);
  }
  clip_ = clip;
  if (clip_) WriteClip(*clip_);
}

void TMetafileRecorder::ReplaceObject(uint32_t& current, uint32_t handle) {
  // A handle of zero stands for no object yet, so the first call deletes nothing.
  SelectObject(handle);
  if (current) DeleteObject(current);
  current = handle;
}
