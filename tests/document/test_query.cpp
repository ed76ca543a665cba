// Attribute queries: the translation of the query language for the data source (field names and
// values always quoted), selection by query on the sample countries with each combination mode,
// queries that cannot be used leaving the selection alone, and the query builder dialog.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include "component/map_layer.h"
#include "document/query_expression.h"
#include "documentwindows/query_builder.h"
#include "test_layer_support.h"

namespace {

const QList<cv::mc::FieldInfo> sampleFields = {
    {"NAME", cv::mc::fieldString, 20, 0}, {"POP", cv::mc::fieldInteger, 9, 0}, {"AREA", cv::mc::fieldDouble, 12, 3}};

// The cases show how the translation behaves: field names match without regard to case and come
// out as declared ("pop" and "Name" become "POP" and "NAME"), keywords are written in capitals,
// "!=" becomes "<>", every literal value is single-quoted whatever the field's kind, a doubled
// quote inside text is kept, and a field compared with a field stays a quoted name.
TEST(QueryTranslationTest, FieldNamesAndValuesAreQuotedForTheSource) {
  const struct {
    const char* query;
    const char* sql;
  } cases[] = {
      {"POP = 12", R"("POP" = '12')"},
      {"pop>=12 and name <> 'Oslo'", R"("POP" >= '12' AND "NAME" <> 'Oslo')"},
      {"NAME = 'd''Arc'", R"("NAME" = 'd''Arc')"},
      {"NAME = 12", R"("NAME" = '12')"},
      {"POP = '12'", R"("POP" = '12')"},
      {"AREA < -1.5e3", R"("AREA" < '-1.5e3')"},
      {"not (POP != 1 or \"Name\" like 'A%')", R"(NOT ("POP" <> '1' OR "NAME" LIKE 'A%'))"},
      {"NAME not in ('a', 'b')", R"("NAME" NOT IN ('a', 'b'))"},
      {"POP between 1 and 2 AND NAME is not null", R"("POP" BETWEEN '1' AND '2' AND "NAME" IS NOT NULL)"},
      {"POP > AREA", R"("POP" > "AREA")"},
  };
  // Each case is checked on its own, and the streamed query and error text name the failing case
  // in the test output.
  for (const auto& c : cases) {
    const TQueryTranslation t = TranslateQuery(QString::fromUtf8(c.query), sampleFields);
    EXPECT_TRUE(t.ok()) << c.query << ": " << t.error.toStdString();
    EXPECT_EQ(t.sql, QString::fromUtf8(c.sql)) << c.query;
  }
}

// Character positions count from 1. In "NAME = 'x' or 1 = 1" the digit 1 is the 15th character, in
// "NAME = 'x'; drop table t" the semicolon is the 11th, and in "POP = 1 POP = 2" the second POP
// starts at the 9th.
TEST(QueryTranslationTest, MalformedQueriesAndUnknownFieldsSayWhatIsWrong) {
  const struct {
    const char* query;
    const char* error;
  } cases[] = {
      {"", "The query is empty."},
      {"TOWN = 'x'", "The theme has no field \"TOWN\"."},
      {"NAME = Oslo", "The theme has no field \"Oslo\" (a text value needs single quotes)."},
      {"POP = 'many'", "'many' is not a number, as the field POP holds."},
      {"NAME = 'x", "The text starting at character 8 is not closed."},
      {"(POP = 1", "The \"(\" at character 1 is not closed."},
      {"POP = 1)", "A \")\" at character 8 has no \"(\"."},
      {"POP =", "A value for POP is expected at the end of the query."},
      {"NAME = 'x' or 1 = 1", "A field name is expected at character 15, not \"1\"."},
      {"NAME = 'x'; drop table t", "\";\" at character 11 is not understood."},
      {"POP 12", "A comparison for POP is expected at character 5, not \"12\"."},
      {"POP = 1 POP = 2", "\"POP\" at character 9 is not expected there."},
  };
  for (const auto& c : cases) {
    const TQueryTranslation t = TranslateQuery(QString::fromUtf8(c.query), sampleFields);
    EXPECT_FALSE(t.ok()) << c.query;
    // A failed translation must carry no SQL at all, only the message, so a partial statement is
    // never available to run.
    EXPECT_TRUE(t.sql.isEmpty()) << c.query;
    EXPECT_EQ(t.error, QString::fromUtf8(c.error)) << c.query;
  }
}

class QueryTest : public LayerTest {
protected:
  // Loads the sample countries under the name "World". EXPECT rather than ASSERT lets the lookup
  // still run, and each caller asserts the pointer itself.
  TLayer* countries() {
    EXPECT_TRUE(add(testData("vector/world.shp"), "World"));
    return manager.FindLayer("World", false);
  }
};

// The counts are those of the sample data (177 countries; 51 in Africa, 12 with more than 10^8 people).
TEST_F(QueryTest, QueriesSelectTheMatchingCountries) {
  TLayer* world = countries();
  ASSERT_NE(world, nullptr);
  const struct {
    const char* query;
    int selected;
  } cases[] = {
      {"continent = 'Africa'", 51},
      {"pop > 100000000", 12},
      {"CONTINENT = 'Europe' and pop < 1000000", 3},
      {"name_long like 'United%'", 3},
      {"iso_a2 in ('FR', 'DE', 'IT')", 3},
      {"not (continent = 'Africa' or continent = 'Asia')", 79},
      {"pop is null", 10},
      {"lifeExp between 80 and 90", 24},
      {"name_long = 'Côte d''Ivoire'", 1},
  };
  // Every case uses queryNewSelection, so each count is independent of the case before it.
  for (const auto& c : cases) {
    QString error;
    EXPECT_TRUE(SelectByQuery(*world, QString::fromUtf8(c.query), queryNewSelection, error)) << c.query;
    // A successful query must also leave the error text empty.
    EXPECT_EQ(error, QString());
    EXPECT_EQ(world->Selection.Count(), c.selected) << c.query;
  }
}

// Each case starts from the 51 African countries and combines them with the 12 populous ones, one
// of which is African. Adding gives 51 + 12 - 1 = 62, selecting from the selection keeps the 1 in
// both, removing leaves 51 - 1 = 50, and toggling gives 51 + 12 - 2 = 61.
TEST_F(QueryTest, EachModeCombinesWithTheSelection) {
  TLayer* world = countries();
  ASSERT_NE(world, nullptr);
  const QString africa = "continent = 'Africa'";
  const QString populous = "pop > 100000000";  // 12, of which Nigeria in Africa
  const struct {
    int mode;
    int selected;
  } cases[] = {{queryNewSelection, 12}, {queryAddToSelection, 62}, {querySelectFromSelection, 1},
               {queryRemoveFromSelection, 50}, {queryToggleSelection, 61}};
  for (const auto& c : cases) {
    QString error;
    // Africa is selected afresh before every mode, so all modes start from the same 51 features.
    ASSERT_TRUE(SelectByQuery(*world, africa, queryNewSelection, error));
    ASSERT_TRUE(SelectByQuery(*world, populous, c.mode, error)) << error.toStdString();
    EXPECT_EQ(world->Selection.Count(), c.selected) << "mode " << c.mode;
  }
}

// The bad queries cover an unquoted text value, an unknown field, a non-numeric value for a number
// field, an unclosed bracket and a dangling "or". Both a replacing mode and a narrowing mode are
// tried, and the 51 must survive each of them.
TEST_F(QueryTest, AQueryThatCannotBeUsedLeavesTheSelectionAsItWas) {
  TLayer* world = countries();
  ASSERT_NE(world, nullptr);
  QString error;
  ASSERT_TRUE(SelectByQuery(*world, "continent = 'Africa'", queryNewSelection, error));
  for (const char* bad : {"continent = Africa", "nosuchfield = 1", "pop > 'x'", "(pop > 1", "pop > 1 or"}) {
    for (int mode : {queryNewSelection, querySelectFromSelection}) {
      error.clear();
      EXPECT_FALSE(SelectByQuery(*world, QString::fromUtf8(bad), mode, error)) << bad;
      EXPECT_FALSE(error.isEmpty()) << bad;
      EXPECT_EQ(world->Selection.Count(), 51) << bad << " mode " << mode;
    }
  }
  // An expression the source itself refuses changes nothing either.
  EXPECT_FALSE(world->SelectByExpression("\"pop\" >>> 3", selectionKeepCommon, &error));
  EXPECT_EQ(world->Selection.Count(), 51);
}

class QueryBuilderTest : public QueryTest {
protected:
  // Collects the list's texts in display order, so a whole list can be compared in one assertion.
  QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
};

TEST_F(QueryBuilderTest, FieldsOperatorsAndSampleValuesBuildTheQuery) {
  // Two records hold the same name "Oslo", so the value list can be checked to show each value
  // only once.
  ASSERT_TRUE(add(makeShapefile("towns", wkbPoint,
                                {{"Oslo", 12, "POINT(0 0)"}, {"Oslo", 12, "POINT(1 0)"}, {"Bergen", 5, "POINT(2 0)"}}),
                  "Towns"));
  TLayer* towns = manager.FindLayer("Towns", false);
  ASSERT_NE(towns, nullptr);
  TfrmQueryBuilder builder(*towns, QString(), queryNewSelection);
  EXPECT_EQ(builder.windowTitle(), "Cartoveris Query Builder");
  EXPECT_EQ(items(builder.lstFields), (QStringList{"NAME", "CODE"}));
  // Choosing a field row is what fills lstValues with that field's values.
  builder.lstFields->setCurrentRow(0);
  EXPECT_EQ(items(builder.lstValues), (QStringList{"'Oslo'", "'Bergen'"})) << "text values quoted, each once";
  emit builder.lstFields->itemDoubleClicked(builder.lstFields->item(0));
  // The "=" operator button is found by its caption, since the test has no other handle on it.
  for (QToolButton* b : builder.findChildren<QToolButton*>())
    if (b->text() == "=") b->click();
  // Double-clicking the field and then clicking "=" together produce "NAME = ".
  EXPECT_EQ(builder.QueryText(), "NAME = ");
  emit builder.lstValues->itemDoubleClicked(builder.lstValues->item(1));
  EXPECT_EQ(builder.QueryText(), "NAME = 'Bergen'");
  builder.lstFields->setCurrentRow(1);
  EXPECT_EQ(items(builder.lstValues), (QStringList{"12", "5"})) << "numbers as they are";
  // Unchecking the load-values box empties the value list.
  builder.chkLoadValues->click();
  EXPECT_EQ(builder.lstValues->count(), 0);
  EXPECT_EQ(builder.Mode(), queryNewSelection);
  EXPECT_TRUE(builder.panelSelectionMode->isEnabled());
  // queryNoSelectionMode is passed through unchanged as the dialog's mode.
  EXPECT_EQ(TfrmQueryBuilder(*towns, QString(), queryNoSelectionMode).Mode(), queryNoSelectionMode);
}

// A sample read from only ten records yields between 1 and 10 distinct continents. The all-values
// button reads all 177 countries and finds 8.
TEST_F(QueryBuilderTest, OnlyTenRecordsGiveSampleValuesUnlessAllIsDown) {
  TLayer* world = countries();
  ASSERT_NE(world, nullptr);
  TfrmQueryBuilder builder(*world, QString(), queryNewSelection);
  // indexOf gives -1 for a missing name, and the ASSERT stops the test before that row is used.
  const int continent = int(items(builder.lstFields).indexOf("continent"));
  ASSERT_GE(continent, 0);
  builder.lstFields->setCurrentRow(continent);
  const int sampled = builder.lstValues->count();
  EXPECT_GE(sampled, 1);
  EXPECT_LE(sampled, 10);
  builder.btnAllValues->click();
  EXPECT_EQ(builder.lstValues->count(), 8) << "every continent of the 177 countries";
  EXPECT_GT(builder.lstValues->count(), sampled);
}

TEST_F(QueryBuilderTest, HistoryIsKeptPerThemeAndWalkedBothWays) {
  TLayer* world = countries();
  ASSERT_NE(world, nullptr);
  for (const char* query : {"pop > 1", "pop > 2", "pop > 3"}) {
    // The handler stands in for the user: it types the query, picks the toggle mode and returns
    // true as if OK were pressed. The query is captured by value because the handler outlives each
    // loop step.
    dialogs.setFormHandler([query](QDialog& form) {
      auto& builder = static_cast<TfrmQueryBuilder&>(form);
      builder.memQuery->setPlainText(QString::fromUtf8(query));
      // The radio buttons' ids are the mode constants, and RunQueryBuilder reports the chosen one
      // back through mode.
      builder.radiogroupMode->button(queryToggleSelection)->setChecked(true);
      return true;
    });
    QString expression;
    int mode = queryNewSelection;
    ASSERT_TRUE(RunQueryBuilder(*world, expression, mode));
    EXPECT_EQ(expression, QString::fromUtf8(query));
    EXPECT_EQ(mode, queryToggleSelection);
  }
  // Each accepted query is appended to the theme's SavedQueries, oldest first.
  EXPECT_EQ(world->SavedQueries, (QStringList{"pop > 1", "pop > 2", "pop > 3"}));

  TfrmQueryBuilder builder(*world, QString(), queryNewSelection);
  QStringList shown;
  // Walking back four times over three entries goes newest first and then past the oldest, which
  // shows an empty query.
  for (int i = 0; i < 4; ++i) {
    builder.HistoryBack();
    shown << builder.QueryText();
  }
  EXPECT_EQ(shown, (QStringList{"pop > 3", "pop > 2", "pop > 1", ""}));
  builder.HistoryForward();
  EXPECT_EQ(builder.QueryText(), "pop > 1");

  // An empty query is refused and keeps the dialog open; a cancelled one changes no history.
  builder.memQuery->clear();
  builder.accept();
  // The refusal is reported through messages("ERROR"), and the dialog's result stays Rejected.
  EXPECT_EQ(messages("ERROR"), QStringList{"Please enter a valid SQL statement."});
  EXPECT_EQ(builder.result(), QDialog::Rejected);
  // A handler returning false acts as Cancel: PromptExpression returns false, the expression keeps
  // "kept" and the history still has 3 entries.
  dialogs.setFormHandler([](QDialog&) { return false; });
  QString expression = "kept";
  EXPECT_FALSE(PromptExpression(*world, expression));
  EXPECT_EQ(expression, "kept");
  EXPECT_EQ(world->SavedQueries.size(), 3);
}

}  // namespace
