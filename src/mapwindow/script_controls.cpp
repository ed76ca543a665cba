/*
 * Decides whether script controls are enabled. A snapshot of the current layer's facts is taken
 * once, and each control's Use bit mask is then checked against it. It also maps a tool kind word
 * to the button tag and tool number the tool registers with.
 */
#include "mapwindow/script_controls.h"

#include "document/layer.h"

TScriptControlFacts TScriptControlFacts::of(const TLayer* current) {
  TScriptControlFacts facts;
  if (!current) return facts;
  facts.hasTheme = true;
  facts.isMapLayer = current->IsMapLayer();
  facts.allowEditing = current->AllowEditing;
  facts.selected = current->Selection.Count();
  facts.shape = current->Shape;
  facts.isProjected = current->IsProjected();
  facts.hasUndo = current->UndoList.Count() > 0;
  facts.layerID = current->LayerID;
  return facts;
}

bool ScriptControlEnabled(const TScriptControlFacts& f, int use, const QString& layerID) {
  if (use == 0) return true;
  // Bit n of use tests holds[n]. For example, use 0x5 needs a theme (bit 0) and editing allowed
  // (bit 2). Bits 4 to 6 require the shape not to be point, line or polygon, and bits above 9 test
  // nothing.
  const bool holds[] = {f.hasTheme,
                        f.isMapLayer,
                        f.allowEditing,
                        f.selected > 0,
                        f.shape != shapePoint,
                        f.shape != shapeArc,
                        f.shape != shapePolygon,
                        f.isProjected,
                        f.hasUndo,
                        f.selected == 1};
  for (int bit = 0; bit < int(std::size(holds)); ++bit)
    if ((use & (1 << bit)) && !holds[bit]) return false;
  return layerID.isEmpty() || f.layerID == layerID;
}

TScriptToolKind ScriptToolKind(const QString& word) {
  static const struct {
    const char* word;
    TScriptToolKind kind;
  } kinds[] = {{"rectangle", {1, 5}},   {"feature", {2, 20}},  {"snap", {3, 21}},     {"snapline", {4, 22}},
               {"snaparrow", {5, 23}},  {"snappoint", {6, 24}}, {"snappoly", {7, 25}}, {"polygon", {8, 5}},
               {"snaprect", {9, 27}},   {"snapellipse", {10, 28}}, {"snapcircle", {11, 29}}};
  for (const auto& k : kinds)
    if (word == QLatin1String(k.word)) return k.kind;
  // An unknown word gets the defaults, tag 0 and tool 5, and is therefore handled as a point tool.
  return {};
}
