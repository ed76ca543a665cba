// Which words of the language still do nothing, and which family each waits for. The table is
// checked both ways: a word that does nothing must be listed here, and a listed word must still do
// nothing, so the list always says exactly what is left.

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include "script/command_catalogue.h"

namespace {

const char* const kThemes = "themes and data sets";
const char* const kNavigation = "navigation, selection and drawing";
const char* const kInterface = "script-built user interface";
const char* const kEditing = "feature editing";
const char* const kUndo = "edit log and undo";
const char* const kShapes = "shape computation and theme import";
const char* const kTopology = "topology checks";
const char* const kSnapping = "snapping points";
// The printing library installs print; the map window does, and this program links neither.
const char* const kPrinting = "printing (installed by the map window)";
const char* const kEmail = "e-mail";

const QHash<QString, QString>& waitingWords() {
  static const QHash<QString, QString> table = [] {
    const struct {
      const char* family;
      QStringList words;
    } rows[] = {
        {kThemes, {"set_edit_linked"}},
        {kNavigation, {"draw", "draw_sql", "tracing"}},
        {kInterface,
         {"add_toolbar", "add_button", "add_toolbutton", "add_seperator", "add_menu", "add_menuitem",
          "add_menuseperator", "hide_component", "hide_toolbar"}},
        {kEditing,
         {"add_feature", "edit_feature", "modify_feature", "delete_feature", "delete_selected_features",
          "transform_selected_features", "move_feature", "split_feature", "move_feature_coordinate",
          "edit_feature_coordinate", "delete_feature_coordinate", "insert_feature_coordinate",
          "calculate_selected_attribute", "calculate_selected_union", "calculate_key", "calculate_centroid",
          "calculate_selected_breakup", "calculate_selected_difference", "grow_feature", "shrink_feature",
          "shrink_features", "build_line_network", "transfer", "import_selected"}},
        {kUndo, {"undo", "undo_file"}},
        {kShapes, {"clip_shape", "trim_shape", "buffer_shape", "transform_shape", "convert_shape", "import_into_theme"}},
        {kTopology, {"mark_holes", "mark_bad_polygons"}},
        {kSnapping, {"get_snapping_points"}},
        {kPrinting, {"print"}},
        {kEmail, {"email"}},
    };
    QHash<QString, QString> words;
    for (const auto& row : rows)
      for (const QString& word : row.words) words.insert(word, QString::fromLatin1(row.family));
    return words;
  }();
  return table;
}

TEST(CatalogueCoverage, EveryWordThatDoesNothingIsListedWithItsFamily) {
  QStringList unlisted;
  for (const QString& word : ScriptCommandWords())
    if (!ScriptCommandActs(word) && !waitingWords().contains(word)) unlisted << word;
  EXPECT_TRUE(unlisted.isEmpty()) << "words that do nothing and are not listed: "
                                  << unlisted.join(u' ').toStdString();
}

TEST(CatalogueCoverage, EveryListedWordStillDoesNothing) {
  QStringList acting;
  for (auto it = waitingWords().cbegin(); it != waitingWords().cend(); ++it) {
    EXPECT_TRUE(ScriptCommandWords().contains(it.key())) << it.key().toStdString() << " is not a word of the language";
    if (ScriptCommandActs(it.key())) acting << it.key();
  }
  acting.sort();
  EXPECT_TRUE(acting.isEmpty()) << "listed words that now act (take them off the list): "
                                << acting.join(u' ').toStdString();
}

}  // namespace
