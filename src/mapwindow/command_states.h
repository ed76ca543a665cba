#pragma once
// Which of the map window's commands are enabled, as a table of rules over a few facts about the
// current theme, the view and the drawing objects. Each rule names the window's components it
// governs (buttons and menu items by their object names).

#include <QStringList>
#include <vector>

struct TCommandFacts {
  bool T = false;  // a current theme exists
  bool F = false;  // the current theme is a feature theme
  bool K = false;  // its kind is a shapefile, coverage, DXF or database theme
  bool S = false;  // it has at least one selected feature
  bool L = false;  // the view is locked
  bool I = false;  // it has an attribute index
  bool D = false;  // at least one drawing object exists
  bool anyTheme = false;
  bool shapefileTheme = false;
  bool hasSpatialIndex = false;
  bool hasHotLinkField = false;   // a hot-link field other than "<NONE>"
  bool hasRelate = false;
  bool ownCoordinateSystem = false;
  bool previousExtent = false;    // the extent history is not empty
  bool propertiesDialog = false;  // a properties dialog exists for the current theme's kind
};

struct TCommandRule {
  QStringList components;
  bool (*enabled)(const TCommandFacts&);
};

// The rules, one per command; the components of a rule are object names.
const std::vector<TCommandRule>& CommandRules();
// The rule's verdict for one component; true for a component no rule names.
bool CommandEnabled(const QString& component, const TCommandFacts& facts);
