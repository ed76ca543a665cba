#pragma once

#include <QString>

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
};
