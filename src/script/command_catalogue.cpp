#include "script/command_catalogue.h"

namespace {

// The language's command words by family.
const char* const kCommandWords[] = {
    // control and sub-scripts
    "if", "ifnot", "goto", "rem", "cancel", "set_mode", "close_on_completion", "script", "spawn",
    // variables and attribute files
    "set", "variable", "check_variable", "load_variables", "set_variables_in_attribute_file",
    "add_to_attribute_file", "prompt",
    // queries that fill variables
    "attribute", "attributefile", "find_attribute", "find_feature_extent", "find_layer", "check_layer_field",
    "check_database",
    // dialogs and progress
    "message", "dialog", "progress", "progress_stop",
    // files, programs and databases
    "delete", "copy", "run", "execute", "execute_interactive", "system_execute", "wait_for_file", "zip",
    "login_database", "add_field", "drop_field",
    // application and map window control
    "startup", "close_map", "close_other_maps", "update_application", "disable_save", "hide", "info",
    "refresh_information", "refresh_map",
    // script-built user interface
    "add_toolbar", "add_button", "add_toolbutton", "add_seperator", "add_menu", "add_menuitem",
    "add_menuseperator", "hide_component", "hide_toolbar",
    // map building
    "add_extension", "add_layer", "add_geoindex", "add_catalog", "add_relate", "add_layer_attribute_index",
    "build_layer_attribute_index", "set_map_properties", "set_other_map_properties", "set_internet_properties",
    "lock_view", "set_projection", "set_layer_projection", "set_layer_properties", "set_layer_editing_properties",
    "set_layer_attribute_properties", "set_layer_hotlink_properties", "set_layer_editing", "set_layer_filter",
    "set_layer_filterfields", "set_layer_hints", "set_maplayer_symbol", "set_map_timer", "set_map_full_extent",
    "toc_index", "toc_layer", "toc_move", "zoom_rectangle",
    // themes and data sets
    "new_layer", "new_layers", "remove_layer", "remove_layers", "remove_all_layers", "build_spatial_index",
    "build_layers_spatial_index", "save_layer", "create_empty_shapefile", "set_layer_name", "set_layer_visible",
    "set_layers_visible", "set_layers_projection", "set_layers_filter", "set_clip_filter", "set_edit_linked",
    "adjust_layer_properties", "remove_relates", "add_sde_connection", "view_attributes",
    // renderers
    "add_label_renderer", "add_classbreaks_renderer", "add_dotdensity_renderer", "add_valuemap_renderer",
    "add_variable_renderer", "add_unique_renderer", "add_access2000_renderer", "add_dissolve_renderer",
    "add_boundary_renderer", "add_dangles_renderer", "add_flu_renderer", "add_labelplacer_renderer",
    "add_intersection_renderer", "add_buffer_renderer", "add_sql_valuemap_renderer",
    "add_sql_classbreaks_renderer", "add_group_renderer", "remove_renderer",
    // navigation, selection and drawing
    "zoom_extent", "zoom_selected_extent", "zoom_sql_extent", "select", "flash_shape", "draw", "draw_sql",
    "tracing",
    // topology checks and snapping points
    "mark_holes", "mark_bad_polygons", "get_snapping_points",
    // feature editing
    "add_feature", "edit_feature", "modify_feature", "delete_feature", "delete_selected_features",
    "transform_selected_features", "move_feature", "split_feature", "move_feature_coordinate",
    "edit_feature_coordinate", "delete_feature_coordinate", "insert_feature_coordinate",
    "calculate_selected_attribute", "calculate_selected_union", "calculate_key", "calculate_centroid",
    "calculate_selected_breakup", "calculate_selected_difference", "grow_feature", "shrink_feature",
    "shrink_features", "build_line_network", "transfer", "import_selected", "undo", "undo_file",
    // shape computation and theme import
    "clip_shape", "trim_shape", "buffer_shape", "transform_shape", "convert_shape", "import_into_theme",
    // output
    "emf", "bmp", "set_export_coordinatesystem", "shapefile", "dxf", "export_selected_special",
    "export_selected_attributes",
    // printing and e-mail
    "print", "email",
};

// Commands whose map window, layer manager or frame is not there do nothing.
void doesNothingWithoutMap(TScriptInterpreter&, int&, const QString&) {}

const TScriptCommandTable& commandTable() {
  static const TScriptCommandTable table = [] {
    TScriptCommandTable t;
    for (const char* word : kCommandWords) t.insert(QString::fromLatin1(word), &doesNothingWithoutMap);
    TScriptCommandTable families;
    RegisterControlCommands(families);
    RegisterVariableCommands(families);
    RegisterDialogCommands(families);
    RegisterFileCommands(families);
    RegisterApplicationCommands(families);
    RegisterMapBuildingCommands(families);
    RegisterMapWindowCommands(families);
    RegisterSpatialIndexCommands(families);
    for (auto it = families.cbegin(); it != families.cend(); ++it) {
      Q_ASSERT(t.contains(it.key()));
      if (t.contains(it.key())) t[it.key()] = it.value();
    }
    return t;
  }();
  return table;
}

}  // namespace

TScriptCommand FindScriptCommand(const QString& word) {
  return commandTable().value(word, nullptr);
}

const QStringList& ScriptCommandWords() {
  static const QStringList words = [] {
    QStringList list;
    for (const char* word : kCommandWords) list.append(QString::fromLatin1(word));
    return list;
  }();
  return words;
}
