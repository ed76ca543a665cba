/*
 * Holds the script language's catalogue of command words, grouped into families with their field
 * lists and descriptions, and builds both the dispatch table and the printed command reference
 * from it. On first use, commandTable maps every catalogued word to a handler that does nothing.
 * It then lets the Register functions fill a separate table and copies their handlers over, but
 * only for words the catalogue already holds. FindScriptCommand, InstallScriptCommand and
 * ScriptCommandActs all read or change that one lazily built table, so a word is known exactly
 * when it is catalogued. ScriptCommandReference flattens the families into one list in catalogue
 * order, and ScriptCommandWords takes its words from that list.
 */
#include "script/command_catalogue.h"

#include <span>

namespace {

// The language's command words by family, each with its comma fields in order (fields in square
// brackets may be left off, with everything after them) and what it does. The user guide's command
// reference is printed from this table, so the two cannot drift apart.
struct TCommandEntry {
  // The command word as a script writes it; it becomes the key of the dispatch table, so the
  // spelling here is the spelling scripts must use, odd or not.
  const char* word;
  // Reference text only: nothing in this file splits or checks it. A bar separates alternatives,
  // as in draw's add|remove, and "..." stands for fields that depend on an earlier one. Brackets
  // nest, so in add_button's parent,name,hint,script,glyph[,use[,theme id]] a script may stop
  // after glyph or after use, but may give theme id only after use.
  const char* fields;
  // Plain description printed beside the word in the reference; it is converted with fromLatin1,
  // which reads each byte as one Latin-1 character, so the text must stay within that encoding to
  // print as written.
  const char* meaning;
};

// The arrays are sized by their initialisers and reach kFamilies as spans, so adding or removing
// an entry needs no count kept anywhere else.
const TCommandEntry kControl[] = {
    {"if", "a,b,command", "Runs the command (the rest of the line) when a and b are equal."},
    {"ifnot", "a,b,command", "Runs the command (the rest of the line) when a and b differ."},
    {"goto", "line", "Continues at that line of the script, counted from 0."},
    {"rem", "any text", "A comment: does nothing."},
    {"cancel", "", "Cancels the script: the lines after it do nothing, except the few that also act when cancelled."},
    {"set_mode", "ok|cancelled", "Resumes a cancelled script (ok) or cancels it; acts even while cancelled."},
    {"close_on_completion", "", "Closes the map window when the script has run to its end."},
    {"script", "file[,condition]",
     "Runs another script file in this map; while cancelled only when the condition is false."},
    {"spawn", "a,b,file", "Runs another script file when a and b are equal."},
};

// An entry's position inside its array only sets its place in the reference; the dispatch table is
// keyed by word, so reordering entries never changes which handler runs.
const TCommandEntry kVariables[] = {
    {"set", "name,a,operator,b,format",
     "Stores a combined with b (operator *, +, - or /) in the variable; the format integer rounds to a whole "
     "number, ties to even."},
    {"variable", "kind,name,...",
     "Stores a value of the map or its surroundings in the variable. The kind chooses it: scale, max, min, "
     "default, date, filename, theme, selected_count, selected_attribute, fields, themes, mapname, mapextent, "
     "fullextent, layerextent, centre, inifile, registry, elapsed_time, mode and more; further fields by kind."},
    {"check_variable", "a,b,message", "Shows the message as an error and cancels the script when a and b differ."},
    {"load_variables", "file",
     "Sets one variable for each line name=value of the file; an absent file cancels the script."},
    {"set_variables_in_attribute_file", "input,output",
     "Writes the lines name=value of the input file to the output file with the variables put in."},
    {"add_to_attribute_file", "file,key,value", "Sets the line key=value of an attribute file, adding it when the key is new."},
    {"prompt", "kind,name,...",
     "Asks the user and stores the answer: file_open and file_save (title, default extension, initial file, "
     "filter, initial folder) or item (caption, initial value, items). Cancel cancels the script."},
};

// Each word in these arrays is inserted into the dispatch table with the placeholder handler, so a
// query such as find_layer is recognised even when no Register function supplies its handler.
const TCommandEntry kQueries[] = {
    {"attribute", "theme,x,y,tolerance,field,name,flash",
     "Finds the theme's feature at the point and stores its field in the variable (every field, its shape and "
     "position with the field *); sets feature_found."},
    {"attributefile", "theme,x,y,tolerance,flash,write shape,file[,map coordinates]",
     "Writes the fields (and the shape) of the feature at the point to a file of lines name=value; sets "
     "feature_found."},
    {"find_attribute", "theme,field,value,report,scale",
     "Zooms to the first feature whose field equals the value and flashes it; sets feature_found."},
    {"find_feature_extent", "theme,expression,report,prefix",
     "Selects the features that match the expression and stores the selection's extent in the variables "
     "prefix+left, prefix+top, prefix+right and prefix+bottom; sets feature_found."},
    {"find_layer", "attribute,field,name,report", "Stores the name of the first theme that has that attribute field."},
    {"check_layer_field", "theme,fields,message",
     "Shows the message and cancels the script unless the theme has one of the listed fields."},
    {"check_database", "name,message",
     "Shows the message and cancels the script unless a database connection of that name is open."},
};

// The family title printed above these words is the one given in kFamilies, not the array's name.
const TCommandEntry kDialogs[] = {
    {"message", "text", "Shows the text in an information box; each comma starts a new line."},
    {"dialog", "kind,lines",
     "Shows the lines in a warning, error, information or confirmation box; Cancel or No cancels the script."},
    {"progress", "position,count,text", "Shows the progress window with the text and the bar at position of count."},
    {"progress_stop", "", "Closes the progress window."},
};

// run and execute are separate entries here and get separate table slots; this file does not tie
// one to the other, so they share behaviour only if they are given the same handler.
const TCommandEntry kFiles[] = {
    {"delete", "file[,report]", "Deletes the file; with report true a failure is shown."},
    {"copy", "source,target", "Copies one file byte for byte."},
    {"run", "library,procedure,argument", "The same as execute."},
    {"execute", "library,procedure,argument",
     "Calls a procedure of an extension library (a shared object, loaded on its first call and kept) with the "
     "argument; a false answer cancels the script. A missing library cancels the script; one that does not load "
     "or lacks the procedure is reported and the script goes on."},
    {"execute_interactive", "library,procedure,argument",
     "As execute; the procedure also gets the application object and the calling map window "
     "(include/cartoveris/extension.h)."},
    {"system_execute", "program,visible,parameters[,wait]",
     "Starts a program with the parameters; with wait true the script waits until it ends."},
    {"wait_for_file", "file,seconds,attempts,message,delete",
     "Waits for the file to appear, looking every so many seconds; shows the message and cancels the script "
     "when it does not."},
    {"zip", "archive,files", "Makes a new zip archive of the listed files."},
    {"login_database", "alias,prompt,user,password",
     "Opens a database connection under the alias: a PostgreSQL service, or a folder of dBASE tables or a "
     "GeoPackage file; prompt true asks for the user name and password."},
    {"add_field", "table,field,type,width",
     "Adds a field of type integer, double, date, boolean or char (of the width) to a dBASE table (a shapefile's "
     "table) or to the table of the map's theme of that name; a failure cancels the script."},
    {"drop_field", "table,fields",
     "Removes the listed fields, all or none, from a dBASE table (a shapefile's table) or from the table of the "
     "map's theme of that name; a failure cancels the script."},
};

// Most words in this family take no fields or a single flag; an empty fields string prints as an
// empty field list in the reference.
const TCommandEntry kApplication[] = {
    {"startup", "file", "Merges a startup item file into the frame's commands."},
    {"close_map", "", "Closes the map window once the script has ended."},
    {"close_other_maps", "", "Closes every other map window."},
    {"update_application", "", "Lets the program handle what waits on the screen."},
    {"disable_save", "flag", "true forbids saving the map, false allows it."},
    {"hide", "caption,flag", "Shows (true) or hides the processing panel over the map, with the caption."},
    {"info", "text", "Adds a line to the map's description."},
    {"refresh_information", "flag", "Refreshes the table of contents and, with true, redraws the map."},
    {"refresh_map", "", "Refreshes the table of contents and redraws the map."},
};

// Fields such as add_toolbutton's nested [,use[,theme id[,activation script]]] may be cut off at
// any bracket, each inner one needing the one around it.
const TCommandEntry kInterface[] = {
    {"add_toolbar", "name,caption,visible", "Adds a toolbar page to the map window."},
    {"add_button", "parent,name,hint,script,glyph[,use[,theme id]]", "Adds a button that runs a script to a toolbar."},
    {"add_toolbutton", "parent,name,caption,hint,script,glyph,kind[,use[,theme id[,activation script]]]",
     "Adds a tool button: its script runs when the user clicks, drags or draws on the map."},
    {"add_seperator", "parent,name,force", "Adds a separator to a toolbar."},
    {"add_menu", "name,caption,group index,hint", "Adds a menu to the map window's menu bar."},
    {"add_menuitem", "parent,name,caption,group index,hint,script[,glyph[,use[,theme id]]]",
     "Adds a menu item that runs a script."},
    {"add_menuseperator", "parent,name,force", "Adds a separator to a menu."},
    {"hide_component", "name,hide", "Hides or shows a button or menu item."},
    {"hide_toolbar", "name,hide", "Hides or shows a toolbar page."},
};

// In add_relate's theme,...,password[,check fields[,server[,kind[,command type[,command text]]]]]
// the first seven fields are always given, and the rest may stop after any one of them.
const TCommandEntry kMapBuilding[] = {
    {"add_extension", "file", "Runs an extension script in this map and records it with the map."},
    {"add_layer", "file,type,accessible,shape,database,sharing[,name[,catalogue path,catalogue mode[,delete]]]",
     "Adds a data set as a theme, hidden until set_layer_properties shows it."},
    {"add_geoindex", "file,use", "Loads a geocode index and uses it for this map's searches."},
    {"add_catalog", "file,name,maximum scale,minimum scale,visible", "Adds an image catalogue as a theme at the bottom."},
    {"add_relate",
     "theme,database,table,theme field,table field,user,password[,check fields[,server[,kind[,command type[,"
     "command text]]]]]",
     "Relates a database table to the theme."},
    {"add_layer_attribute_index", "theme,index file", "Adds an existing attribute index to the theme."},
    {"build_layer_attribute_index", "theme,field,key width,index file,add,show progress",
     "Builds an attribute index of a field and, with add true, adds it to the theme."},
    {"set_map_properties",
     "name,allow internet,left,top,width,height,state,contents width,locked,password[,background colour,"
     "reserved,refresh count,default scale,highlight contents,highlight colour,distance unit,distance "
     "abbreviation,distance factor,area unit,area abbreviation,area factor,distance decimals,area decimals,file "
     "buffer,panning offset,scroll bars]",
     "Sets the map's name, window placement, view lock and map-wide settings."},
    {"set_other_map_properties", "rotation", "Turns the map by the angle, in degrees."},
    {"set_internet_properties", "any", "Accepted and ignored."},
    {"lock_view", "locked,password", "Locks or unlocks the view with a password."},
    {"set_projection", "reserved,reserved,swap xy,negate x,negate y,decimals,map projection file[,display projection file]",
     "Sets the coordinate systems of the map and of the coordinate display, and how coordinates are shown."},
    {"set_layer_projection", "theme,projection file", "Gives the theme a coordinate system of its own."},
    {"set_layer_properties",
     "file name,name,maximum scale,minimum scale,visible,reserved,selection colour,in legend,expanded,"
     "transparent,transparent colour,identify tolerance,id field,theme id,always printed,selection symbol",
     "Names the theme found by its file name and sets its visibility, scales and display settings."},
    {"set_layer_editing_properties",
     "theme,form caption,form file,defaults file,label width,control width,prompt on delete,prompt on add,clear "
     "selection,x constant,y constant,exchange,negate x,coordinate decimals,identify tolerance,insert tolerance,"
     "duplicate tolerance,snap,snap mode,snap theme,snap automatically,snap tolerance,insert mode,construction "
     "point symbol,new point symbol,construction line symbol,new line symbol,construction polygon symbol,new "
     "polygon symbol,construction text symbol,show text,text offset,direction decimals,distance decimals,"
     "direction zero,direction unit,distance unit[,tracing tolerance,tracing interval,negate y]",
     "Sets how the theme's features are edited: the attribute form, tolerances, snapping, construction symbols "
     "and units."},
    {"set_layer_attribute_properties",
     "theme,font,font size,left,top,width,height,footer,column count,then for each column: field,display "
     "name,width,visible,decimals,position",
     "Sets the layout of the theme's attribute window."},
    {"set_layer_hotlink_properties", "theme,field,base path,type,application,command line",
     "Sets how the theme's features link to documents."},
    {"set_layer_editing", "theme,editable,snapping,snapping tolerance,snap types[,topology[,undo]]",
     "Sets whether the theme may be edited and snapped to."},
    {"set_layer_filter", "theme,filter order,left,bottom,right,top,expression",
     "Shows only the theme's features inside the rectangle that match the expression."},
    {"set_layer_filterfields", "theme,fields", "Sets the fields the theme's filter offers."},
    {"set_layer_hints", "theme,fields", "Sets the fields the theme's map tips show."},
    {"set_maplayer_symbol", "theme,symbol", "Sets the theme's default symbol."},
    {"set_map_timer", "script,seconds,enabled", "Runs the script every so many seconds while the map is open."},
    {"set_map_full_extent", "kind,xmin,ymin,xmax,ymax",
     "Sets the map's full extent to the rectangle (kind extent); any other kind lets the themes decide it again."},
    {"toc_index", "row", "Makes that row of the table of contents current."},
    {"toc_layer", "theme,by file name", "Makes the theme current in the table of contents."},
    {"toc_move", "from,to", "Moves a theme within the table of contents."},
    {"zoom_rectangle", "xmin,ymin,xmax,ymax",
     "Zooms to the rectangle (or to a rectangle given as shape text); Zoom Previous returns."},
};

// Several of these words also appear in other families under similar names (new_layer beside
// add_layer); each is a distinct key, and a duplicate word across arrays would give the same key
// twice.
const TCommandEntry kThemes[] = {
    {"new_layer", "file,type,accessible,shape,database,sharing,name,ask", "Adds a data set as a theme, asking first with ask true."},
    {"new_layers", "folder,names,type,accessible,shape,database,sharing,name,ask",
     "Adds the named data sets of a folder as themes, asking first with ask true."},
    {"remove_layer", "theme", "Removes the theme from the map."},
    {"remove_layers", "theme,theme,...", "Removes every theme named."},
    {"remove_all_layers", "", "Removes every theme."},
    {"build_spatial_index", "theme[,flag]", "Builds a spatial index for a shapefile theme."},
    {"build_layers_spatial_index", "flag", "Builds a spatial index for every shapefile theme."},
    {"save_layer", "theme,output file,source file",
     "Writes the theme's lines to a theme file; without such a theme copies the source file instead."},
    {"create_empty_shapefile", "model theme,new shapefile",
     "Creates an empty shapefile with the fields and shape type of the theme."},
    {"set_layer_name", "theme,name", "Renames the theme."},
    {"set_layer_visible", "theme,visible", "Shows or hides the theme."},
    {"set_layers_visible", "group,visible",
     "Shows or hides a group of themes: all, label, image, shapefile, coverage, dxf, sde, points, multipoints, "
     "lines or polygons."},
    {"set_layers_projection", "projection file", "Gives every theme without a coordinate system this one."},
    {"set_layers_filter", "field,expression", "Adds the expression to the filter of every theme that has the field."},
    {"set_clip_filter", "filter order,left,bottom,right,top,redraw",
     "Shows only the features of every theme inside the rectangle."},
    {"set_edit_linked", "flag", "Links the following edits into one step of undo (true) or not."},
    {"adjust_layer_properties", "theme,which", "Opens the theme's properties, or with editing its editing properties."},
    {"remove_relates", "theme", "Removes the theme's related tables."},
    {"add_sde_connection", "connection key", "Opens a spatial database connection that every map shares."},
    {"view_attributes", "theme,refresh,flag", "Opens the theme's attribute window."},
};

// Most renderers take theme,text, so their full field list sits inside the text field and is
// described only in the meaning, not split by this catalogue.
const TCommandEntry kRenderers[] = {
    {"add_label_renderer", "theme,text",
     "Labels the features with a field; the text holds the field, legend text, switches and text symbol."},
    {"add_classbreaks_renderer", "theme,text",
     "Draws the features in classes of a number field; the text holds the symbol type, field, breaks, symbols "
     "and legend labels."},
    {"add_dotdensity_renderer", "theme,text", "Draws dots in proportion to a field; the text holds the field, background, dot colour, size and value."},
    {"add_valuemap_renderer", "theme,text",
     "Draws each value of a field with its own symbol; the text holds the symbol type, field, default symbol, "
     "values, labels, symbols and heading."},
    {"add_variable_renderer", "theme,field,symbol,value prefix,colour prefix,label prefix,colour mode",
     "Makes a value map from the script variables prefix1, prefix2 and so on."},
    {"add_unique_renderer", "theme,field,heading,symbol,ramp[,from colour,to colour]",
     "Makes a value map with one class and colour for each distinct value of the field."},
    {"add_access2000_renderer", "theme,text", "Draws the features by values of a related database table."},
    {"add_dissolve_renderer", "theme,text", "Draws features dissolved by a field, optionally labelled."},
    {"add_boundary_renderer", "theme,text", "Draws the boundaries between neighbouring polygons."},
    {"add_dangles_renderer", "theme,text", "Marks the loose ends of lines."},
    {"add_flu_renderer", "theme,text", "Draws land use classes by a matrix of another theme's values."},
    {"add_labelplacer_renderer", "theme,text",
     "Places labels above, on or below the features without overlaps, over an optional background renderer."},
    {"add_intersection_renderer", "theme,text", "Marks where lines cross or touch."},
    {"add_buffer_renderer", "theme,text", "Draws buffers around the features, to a distance or a field's value."},
    {"add_sql_valuemap_renderer", "theme,text", "Draws the features by values that an SQL query of a database gives."},
    {"add_sql_classbreaks_renderer", "theme,text", "Draws the features in classes of values that an SQL query gives."},
    {"add_group_renderer", "theme,kind,text", "Adds a renderer of the kind (1, 2, 3, 4 or 7) to the theme's group of renderers."},
    {"remove_renderer", "theme", "Draws the theme with its default symbol again."},
};

// select and draw list their kind as the first field; the fields that follow differ by kind and
// are shown only as "...".
const TCommandEntry kNavigation[] = {
    {"zoom_extent", "", "Zooms to the full extent of the map."},
    {"zoom_selected_extent", "theme,margin", "Zooms to the theme's selected features with a margin in percent."},
    {"zoom_sql_extent", "theme,expression,margin,file",
     "Zooms to the features matching the expression with a margin in percent (the file is not used)."},
    {"select", "kind,theme,...",
     "Selects features of the theme: xy, rectangle, polygon, all, none, attribute, spatialoverlay, sql, "
     "invalid, small or contour, each with further fields."},
    {"flash_shape", "shape,count", "Flashes the shape on the map count times (at most 100)."},
    {"draw", "add|remove,...", "Adds drawing objects from a file to a group (add,file,group), or removes a group (remove,group)."},
    {"draw_sql", "theme,expression,symbol,group",
     "Puts the features matching the expression on the map as drawing objects of the group."},
    {"tracing", "flag", "Switches tracing along features while drawing on or off."},
};

// Alternatives in get_snapping_points, xy|shape, choose how the following fields are read; the
// reference prints them as written.
const TCommandEntry kTopology[] = {
    {"mark_holes", "theme,area,minimum area,maximum area,point symbol", "Marks the holes between the theme's polygons."},
    {"mark_bad_polygons",
     "theme,area,shape symbol,point symbol,checks,sliver ratio,spike angle,spike length,area tolerance,part "
     "area tolerance,minimum hole area,maximum hole area,show progress,report",
     "Marks twisted, crossing, spiky, thin, small, overlapping polygons and holes."},
    {"get_snapping_points", "xy|shape,...,tolerance,output file,current theme only[,mode[,theme]]",
     "Writes the points a sketch would snap to around a point or the vertices of a shape to a file."},
};

// Editing words with "[,correct]" may be given without their last field; the field lists here
// document that but do not enforce it.
const TCommandEntry kEditing[] = {
    {"add_feature", "file|shape|shapes,theme,...", "Adds features with a shape and the attributes of a file."},
    {"edit_feature", "theme,x,y,ignored,flash,attribute file,clear selection[,correct,coordinates mode]",
     "Changes the attributes (and shape) of the feature at the point."},
    {"modify_feature", "theme,x,y,flash,redraw,coordinates mode,operation,correct,parameter,tolerance",
     "Reshapes the feature at the point: buffer, buffer_erase, clip, trim or correct."},
    {"delete_feature", "theme,x,y,ignored,prompt[,cancel on failure]", "Deletes the feature at the point."},
    {"delete_selected_features", "theme,prompt", "Deletes every selected feature."},
    {"transform_selected_features", "theme,transformation file,prompt",
     "Moves, scales and turns the selected features by pairs of points."},
    {"move_feature", "theme,x,y|shape[,correct]", "Moves the feature at the point by a vector."},
    {"split_feature", "theme,cutting shape,tolerance,report", "Splits lines by a line, polygons by a line or a polygon."},
    {"move_feature_coordinate", "theme,line,tolerance[,correct]", "Moves every vertex at the line's start to its end."},
    {"edit_feature_coordinate", "theme,old point,new point,tolerance[,correct]", "Moves every vertex at the old point to the new one."},
    {"delete_feature_coordinate", "theme,point,tolerance[,correct]", "Removes every vertex at the point."},
    {"insert_feature_coordinate", "theme,point,tolerance[,insert mode[,correct]]",
     "Inserts a vertex into every segment passing the point."},
    {"calculate_selected_attribute", "theme,field,expression", "Stores the expression in a field of every selected feature."},
    {"calculate_selected_union", "theme,as new feature,prompt,join lines,join tolerance",
     "Replaces the selected features by their union, or adds the union as a new feature."},
    {"calculate_key", "theme,field,start,step,prefix,progress,prompt", "Numbers the selected (or all) features in a field."},
    {"calculate_centroid", "theme,x field,y field,progress,prompt", "Stores each feature's centroid in two fields."},
    {"calculate_selected_breakup", "theme,keep multi-part features,prompt", "Splits multi-part features into one feature per part."},
    {"calculate_selected_difference", "theme,prompt", "Subtracts one of two selected features from the other."},
    {"grow_feature", "theme,shape,as new feature,prompt,correct", "Grows the selected polygon by a shape."},
    {"shrink_feature", "theme,shape,as new feature,prompt,correct", "Shrinks the selected polygon by a shape."},
    {"shrink_features", "theme,shape,add,prompt,correct",
     "Cuts the shape out of every feature under it, and may add it as a new feature."},
    {"build_line_network", "theme,tolerance,expression,prompt,progress", "Builds a line network from the selected (or all) lines."},
    {"transfer", "source theme,destination theme,source fields,destination fields,relation,progress",
     "Copies attribute values from source features into the destination features they meet."},
    {"import_selected", "source theme,destination theme,source fields,destination fields,progress",
     "Copies the selected (or all) features of one theme into another."},
    {"undo", "theme", "Undoes the theme's last edit, or its last linked group of edits."},
    {"undo_file", "theme,output file", "Writes the theme's last group of edits to a file."},
};

// Every shape word here takes the theme first and a variable name last, the variable receiving the
// result shape according to the meanings.
const TCommandEntry kShapes[] = {
    {"clip_shape", "theme,coordinates,shape,variable[,keep own feature]",
     "Cuts a shape back to what the theme's features do not cover yet."},
    {"trim_shape", "theme,coordinates,shape,variable", "Keeps the part of a shape that lies inside the theme's features."},
    {"buffer_shape", "theme,coordinates,shape,variable,distance", "Buffers a shape by the distance, in map units."},
    {"transform_shape", "theme,to_map|to_layer,shape,variable", "Converts a shape between the theme's and the map's coordinate systems."},
    {"convert_shape", "theme,polygon|ellipse,shape,variable", "Turns a rectangle into a polygon, or a line into a circle."},
    {"import_into_theme", "theme,source file,show progress", "Appends every feature of a shapefile to the theme."},
};

// The first field of emf, bmp and shapefile picks a kind, and the fields after the file depend on
// it, so only the leading fields are spelled out.
const TCommandEntry kOutput[] = {
    {"emf", "view|snapshot|print|legend|table|title,file,...",
     "Writes the view at a scale and paper size (optionally with a grid), the legend, a table or a title as a "
     "metafile."},
    {"bmp", "view|snapshot|background|foreground,file,...", "Writes a picture of the view, or of its images or features alone."},
    {"set_export_coordinatesystem", "map|other", "Exports coordinates in the map's coordinate system (map) or as stored."},
    {"shapefile", "kind,output file,theme,...",
     "Writes the theme's features to a new shapefile: extent, radius, point, center, sql, page, xy, rectangle, "
     "selected or all."},
    {"dxf", "extent,file,themes,base features,rendered features,text height", "Writes the themes in view to a DXF drawing."},
    {"export_selected_special", "theme,kind,output file,show progress,...",
     "Writes shapes made from the selected features (buffers, dissolved areas, label points, parts and more) to "
     "a new shapefile."},
    {"export_selected_attributes", "theme,output file,fields,coordinates mode,show progress",
     "Writes the selected features' attributes as comma-separated text."},
};

// A family of one entry still goes through kFamilies as a span, so it gets its own heading in the
// reference.
const TCommandEntry kPrinting[] = {
    {"print", "xy|rectangle|selected|extent|view,...,show dialog,output file,extra files,buffer,scale,paper "
              "width,paper height,margin,paper,orientation",
     "Makes a print file of a point, a rectangle, a selection, a theme or the view for the print layout program."},
};

// Last array in kFamilies, so e-mail is the last heading of the reference and its word the last in
// ScriptCommandWords.
const TCommandEntry kEmail[] = {
    {"email", "to,copy,subject,sender name,sender address,user,body,attachments,show",
     "Sends an e-mail, first showing it for editing with show true."},
};

// Pairs a reference heading with a view of one command array; the dispatch table ignores the
// heading.
struct TCommandFamily {
  // Heading text for the reference, converted with fromLatin1 like the entries.
  const char* name;
  // Non-owning view of one static array above; the arrays live for the whole program, so the span
  // never dangles.
  std::span<const TCommandEntry> commands;
};

// The order of this array is the order of the reference and of ScriptCommandWords; a command array
// left out of it is neither catalogued nor dispatchable.
const TCommandFamily kFamilies[] = {
    {"Control and sub-scripts", kControl},
    {"Variables and attribute files", kVariables},
    {"Queries that fill variables", kQueries},
    {"Dialogs and progress", kDialogs},
    {"Files, programs and databases", kFiles},
    {"Application and map window control", kApplication},
    {"Script-built user interface", kInterface},
    {"Map building", kMapBuilding},
    {"Themes and data sets", kThemes},
    {"Renderers", kRenderers},
    {"Navigation, selection and drawing", kNavigation},
    {"Topology checks and snapping points", kTopology},
    {"Feature editing", kEditing},
    {"Shape computation and theme import", kShapes},
    {"Output", kOutput},
    {"Printing", kPrinting},
    {"E-mail", kEmail},
};

// Commands whose map window, layer manager or frame is not there do nothing.
void doesNothingWithoutMap(TScriptInterpreter&, int&, const QString&) {}

// Returns the one dispatch table shared by every lookup and install; callers get a reference, so
// InstallScriptCommand's changes are seen by later lookups.
TScriptCommandTable& commandTable() {
  // A function-local static built by an immediately called lambda, so the table is filled once, on
  // the first call, and the language makes that first initialisation run only once even when
  // threads race to it.
  static TScriptCommandTable table = [] {
    // Starts from the catalogue: every word is mapped to doesNothingWithoutMap before any real
    // handler is known, so a catalogued word never looks up as null.
    TScriptCommandTable t;
    // Walks the families in kFamilies order and each array in its own order; if a word occurred
    // twice, both inserts would use the same key.
    for (const TCommandFamily& family : kFamilies)
      for (const TCommandEntry& entry : family.commands) t.insert(QString::fromLatin1(entry.word), &doesNothingWithoutMap);
    // Register functions write into this scratch table instead of t, so that what they register
    // can be checked against the catalogue before it is used.
    TScriptCommandTable families;
    // Each Register call receives the same scratch table; when two of them register one word,
    // which handler is left depends on the table type's insert rules and on the order of these
    // calls.
    RegisterControlCommands(families);
    RegisterVariableCommands(families);
    RegisterDialogCommands(families);
    RegisterFileCommands(families);
    RegisterApplicationCommands(families);
    RegisterMapBuildingCommands(families);
    RegisterMapWindowCommands(families);
    RegisterSpatialIndexCommands(families);
    RegisterRendererCommands(families);
    RegisterThemeFileCommands(families);
    RegisterThemePropertiesCommands(families);
    RegisterQueryCommands(families);
    RegisterDatabaseCommands(families);
    RegisterLibraryCommands(families);
    RegisterThemeCommands(families);
    RegisterViewCommands(families);
    RegisterSelectionCommands(families);
    RegisterFeatureExportCommands(families);
    RegisterMapOutputCommands(families);
    RegisterSnappingCommands(families);
    RegisterInterfaceCommands(families);
    RegisterEditingCommands(families);
    RegisterShapeCommands(families);
    RegisterOverlayEditingCommands(families);
    RegisterReshapeEditingCommands(families);
    RegisterVertexEditingCommands(families);
    RegisterTransferEditingCommands(families);
    RegisterEditLogCommands(families);
    RegisterMarkerCommands(families);
    RegisterTopologyCommands(families);
    RegisterEmailCommands(families);
    // Merges the registered handlers into the catalogue table. For example, if a Register call
    // puts a handler under goto, t's placeholder for goto is replaced and
    // FindScriptCommand("goto") returns it; catalogued words that no call registers keep the
    // placeholder.
    for (auto it = families.cbegin(); it != families.cend(); ++it) {
      // In debug builds a registered word missing from the catalogue stops the program here, so
      // every new command must also get a catalogue entry with fields and meaning.
      Q_ASSERT(t.contains(it.key()));
      // With assertions off, a registered word that is not catalogued is dropped instead of added,
      // so the table never holds a word the reference does not show.
      if (t.contains(it.key())) t[it.key()] = it.value();
    }
    // The table now holds exactly the catalogue's words, each with a registered handler or the
    // placeholder.
    return t;
  }();
  return table;
}

}  // namespace

// Replaces the handler of a word already in the catalogue and reports whether it did; it can
// override a handler put there by a Register function but cannot add a word.
bool InstallScriptCommand(const QString& word, TScriptCommand handler) {
  // The first call to commandTable here builds the table, including all Register calls, before the
  // lookup.
  auto it = commandTable().find(word);
  // Returns false for a word outside the catalogue, such as "nosuch", and for a null handler; in
  // both cases the table is left unchanged, so a word can never be made to look up as null.
  if (it == commandTable().end() || !handler) return false;
  // Writes through the iterator into the static table, so the new handler is used by every later
  // FindScriptCommand call.
  it.value() = handler;
  return true;
}

// Gives the handler for a word, or null when the word is not catalogued; catalogued words without
// a real handler return the placeholder, which the interpreter can call harmlessly.
TScriptCommand FindScriptCommand(const QString& word) {
  // The lookup is exact, so case and spelling must match the catalogue entry; for "nosuch" the
  // default nullptr is returned.
  return commandTable().value(word, nullptr);
}

// True only for a catalogued word whose handler is something other than the placeholder, whether
// it came from a Register call or from InstallScriptCommand.
bool ScriptCommandActs(const QString& word) {
  // A null result here covers unknown words, and the comparison below covers catalogued words that
  // only have the placeholder.
  const TScriptCommand handler = FindScriptCommand(word);
  // For "nosuch" the handler is null and the answer is false; for a word still mapped to
  // doesNothingWithoutMap it is also false.
  return handler && handler != &doesNothingWithoutMap;
}

// Lists every catalogued word in reference order; built once and returned by reference, so callers
// must not expect it to track later changes to the table, which only swap handlers anyway.
const QStringList& ScriptCommandWords() {
  // Built on first call from ScriptCommandReference, which is itself built on its own first call,
  // so calling this first builds both lists.
  static const QStringList words = [] {
    QStringList list;
    // Copying from the reference keeps the word list and the printed reference in the same order
    // and with the same entries, including any repeated word.
    for (const TScriptCommandInfo& info : ScriptCommandReference()) list.append(info.word);
    return list;
  }();
  return words;
}

// Flattens the catalogue into one list of heading, word, fields and meaning, in kFamilies order
// and then array order, for printing the user guide's command reference.
const QList<TScriptCommandInfo>& ScriptCommandReference() {
  // Built once on first call, like the other statics here; it reads only the constant arrays, so
  // it never depends on the dispatch table or on the Register functions.
  static const QList<TScriptCommandInfo> reference = [] {
    QList<TScriptCommandInfo> list;
    // Each entry repeats its family heading, so consumers must group consecutive entries by
    // heading to print one heading per family.
    for (const TCommandFamily& family : kFamilies)
      for (const TCommandEntry& entry : family.commands)
        list.append({QString::fromLatin1(family.name), QString::fromLatin1(entry.word),
                     QString::fromLatin1(entry.fields), QString::fromLatin1(entry.meaning)});
    // Every entry of every array in kFamilies appears once here in catalogue order, so the
    // reference and the dispatch table's keys come from the same data.
    return list;
  }();
  return reference;
}
