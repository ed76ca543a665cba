#pragma once
// The renderer-type chooser ("Renderer Type"): lists the kinds an 8-bit mask allows, bit k for
// kind k in the order "None", "Class Breaks", "Dot Density", "Label", "Value Map", "Chart",
// "Group", "Label Placer", with the current kind selected. The group and label placer dialogs use
// it to choose a background renderer. It is shown through the dialog seam as a list chooser, so
// scripts and tests answer it like any other.

#include <QString>
#include <QStringList>

#include "document/layer_types.h"

class TformRendererType {
public:
  static constexpr const char* kCaption = "Renderer Type";
  static constexpr const char* kListCaption = "&Renderer Type";
  static constexpr const char* kListHint = "Available types of renderers.";

  int Mask = 0xFF;
  int Current = rendererNone;

  // The texts listed for Mask, in kind order.
  QStringList Items() const;
  // Shows the list. OK: true, with Kind the kind of the chosen text (0 to 7; 0 when nothing was
  // chosen). Cancel: false, Kind unchanged.
  bool Execute();
  int Kind = rendererNone;
};

// The chooser's text of kinds 0 to 7 (empty for others), and the kind of such a text (0 for any
// other text).
QString RendererTypeText(int kind);
int RendererTypeOfText(const QString& text);

// The kinds offered as a member of a group (class breaks, dot density, label, value map, label
// placer) and as a label placer's background (class breaks to value map, mask 30); dot density
// only on polygon themes.
int GroupMemberMask(TLayerShape shape);
int PlacerBackgroundMask(TLayerShape shape);
