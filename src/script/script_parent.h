#pragma once

#include <QString>

#include "document/map_window_properties.h"

class QWidget;

// What a script needs from the map window that owns its interpreter. The map window implements it;
// an interpreter without a parent runs the commands that need no window.
class TScriptParent {
public:
  virtual ~TScriptParent() = default;

  virtual void ClearInformation() = 0;                          // the map's information lines
  virtual void AddInformation(const QString& line) = 0;
  virtual void RefreshFrameStatus() = 0;                        // the frame's status line after each line
  virtual void CloseMap() = 0;                                  // deferred close, as the Close Map command
  virtual void CloseOtherMaps() = 0;
  virtual void SetSaveDisabled(bool disabled) = 0;
  virtual void ShowHidePanel(const QString& caption, bool visible) = 0;
  virtual void RefreshInformation(bool redraw) = 0;             // table of contents, and the map when asked
  virtual void RefreshMap() = 0;
  virtual bool MergeStartupItems(const QString& file) = 0;       // the frame's startup items
  // The window the script runs in, the parent of what extension libraries show (null: none).
  virtual QWidget* ParentWindow() { return nullptr; }
  // The map's name as its window shows it (empty when the window keeps none).
  virtual QString MapName() const { return QString(); }

  // Map-wide window settings read from a map (set_map_properties, lock_view, set_map_timer). A
  // window that keeps none of them ignores them.
  virtual void ApplyMapWindowProperties(const TMapWindowProperties&) {}
  // Stores the view lock's password (kept protected, never in the clear).
  virtual void SetLockPassword(const QString&) {}
  // Locks or unlocks the view; asks for a password only when locking without one.
  virtual void SwitchViewLock(bool) {}
  virtual void SetTOCHighlight(bool, int) {}
  virtual void RepaintMapWindow() {}
  // The map's timer settings changed.
  virtual void RestartMapTimer() {}
};
