/*
 * Holds the map window's table for enabling commands: a list of rules, each pairing component
 * object names with a test over TCommandFacts. CommandEnabled looks a component up in rule order
 * and returns the verdict of the first rule that names it; a component no rule names stays
 * enabled.
 */
#include "mapwindow/command_states.h"

namespace {

using F = TCommandFacts;

// Captureless lambdas convert to the rules' plain function pointers. A button and a menu item for
// the same command can differ: buttonBuildSpatialIndex also needs !f.L, and mniBuildSpatialIndex
// does not.
std::vector<TCommandRule> buildRules() {
  // Order matters only if a name appears in more than one rule, because the first rule to name it
  // decides.
  return {
      {{"buttonAddTheme", "mniAddTheme", "buttonAddSDETheme", "mniAddSDETheme"}, [](const F& f) { return !f.L; }},
      {{"buttonRemoveTheme", "mniRemoveTheme", "mniSaveThemeAs", "mniMoveToTop", "mniMoveToBottom", "buttonMoveToTop",
        "buttonMoveToBottom"},
       [](const F& f) { return f.T && !f.L; }},
      {{"buttonThemeProperties", "mniThemeProperties"}, [](const F& f) { return f.T && !f.L && f.propertiesDialog; }},
      {{"mniSetCoordinateSystem"}, [](const F& f) { return f.anyTheme && !f.L; }},
      {{"buttonViewFeatures", "mniViewFeatures", "mniSelectAllFeatures", "mniExportTheme"},
       [](const F& f) { return f.F && f.T && f.K; }},
      {{"mniImportIntoTheme"}, [](const F& f) { return f.F && f.T && f.shapefileTheme; }},
      {{"buttonViewSelectedFeatures", "mniViewSelectedFeatures", "mniClearSelectedFeatures"},
       [](const F& f) { return f.F && f.T && f.K && f.S; }},
      {{"mniPrintSelectedExtent"}, [](const F& f) { return f.F && f.T && f.S; }},
      {{"buttonBuildSpatialIndex"}, [](const F& f) { return f.F && f.T && f.K && !f.hasSpatialIndex && !f.L; }},
      {{"mniBuildSpatialIndex"}, [](const F& f) { return f.F && f.T && f.K && !f.hasSpatialIndex; }},
      {{"mniBuildAttributeIndex"}, [](const F& f) { return f.F && f.T && f.K && !f.L; }},
      {{"mniRemoveAttributeIndex"}, [](const F& f) { return f.F && f.T && f.K && !f.L && f.I; }},
      {{"buttonIdentity", "mniIdentity", "buttonMapTips", "mniThemeExtent", "mniSpatialOverlay", "mniRelatedTables"},
       [](const F& f) { return f.F && f.T; }},
      // Zooming to a selection that is empty would do nothing.
      {{"buttonSelectedExtent", "mniSelectedExtent"}, [](const F& f) { return f.F && f.T && f.S; }},
      {{"buttonThemeExtent"}, [](const F& f) { return f.T; }},
      {{"buttonSearchTheme", "mniSearchTheme", "buttonSelectRecords", "mniSelectRecords", "mniQueryBuilder"},
       [](const F& f) { return f.F && f.T && f.K; }},
      {{"buttonHotLink", "mniHotLink"}, [](const F& f) { return f.F && f.T && f.hasHotLinkField; }},
      {{"buttonPreviousExtent"}, [](const F& f) { return f.previousExtent; }},
      {{"buttonAddPointMarker", "buttonAddLineMarker", "buttonAddTextMarker", "mniAddPointMarker",
        "mniAddLineMarker", "mniAddTextMarker"},
       [](const F&) { return true; }},
      {{"buttonEditTextMarker", "buttonDeleteMarker", "buttonShiftMarker", "buttonMarkerToFront",
        "mniEditTextMarker", "mniDeleteMarker", "mniShiftMarker", "mniMarkerToFront", "mniUndoLastMarker",
        "mniClearMarkers"},
       [](const F& f) { return f.D; }},
      {{"mniAddRelatedTable", "mniAddADORelatedTable"}, [](const F& f) { return f.F && f.T; }},
      {{"mniRemoveRelatedTables"}, [](const F& f) { return f.F && f.T && f.hasRelate; }},
      {{"mniExportProjected"}, [](const F& f) { return f.F && f.T && f.K && f.ownCoordinateSystem; }},
      {{"buttonPrintRectangle", "mniPrintRectangle", "mniPrintFullExtent", "mniPrintViewExtent"},
       [](const F&) { return true; }},
      {{"mniPrintLayerExtent"}, [](const F& f) { return f.F && f.T; }},
  };
}

}  // namespace

const std::vector<TCommandRule>& CommandRules() {
  // Built on the first call only; C++ guarantees this initialisation runs once, even when several
  // threads call at the same time.
  static const std::vector<TCommandRule> rules = buildRules();
  return rules;
}

bool CommandEnabled(const QString& component, const TCommandFacts& facts) {
  // Scans the rules in order, and the name must match exactly, including case. For
  // mniSelectedExtent with f.F and f.T true but f.S false, the result is false.
  for (const TCommandRule& rule : CommandRules())
    if (rule.components.contains(component)) return rule.enabled(facts);
  // Names that appear in no rule are left enabled.
  return true;
}
