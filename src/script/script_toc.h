#pragma once

#include <QString>

class TLayer;

// What the interpreter and the toc_ commands need of a map's table of contents.
class TScriptTOC {
public:
  virtual ~TScriptTOC() = default;

  // The name of the current theme; empty when no row is current.
  virtual QString CurrentLayerName() const = 0;
  // The last row whose theme has exactly this name becomes current (none found: no row).
  virtual void SelectLayerByName(const QString& name) = 0;
  // Nested pairs: the list stops repainting at the first and repaints at the last.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;

  virtual void Rebuild() = 0;
  virtual int RowCount() const = 0;
  // Row index becomes current; an index outside the list makes no row current.
  virtual void SelectRow(int index) = 0;
  // The row of that theme (or of a theme with the same file) becomes current.
  virtual void SelectLayer(TLayer* layer) = 0;
  // Moves an entry and its theme; a negative target means the last row.
  virtual void MoveEntry(int fromIndex, int toIndex) = 0;
};
