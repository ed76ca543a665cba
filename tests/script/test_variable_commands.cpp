// set, variable, check_variable, load_variables, attribute files, prompt, message and dialog.
#include "script_test_fixture.h"
#include "../support/file_size_limit.h"
#include "document/text_encodings.h"

#include <QRegularExpression>

using VariableCommands = ScriptTest;

// "integer" rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and −2.5 gives −2.
// Otherwise at least two decimals are shown, more when needed, as in 9.875, 0.125 and seven places
// for 1/3. A non-numeric operand counts as 0, and 1000 is shown without grouping.
TEST_F(VariableCommands, SetComputesAndFormats) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"set v,2,*,3", "6.00"},
      {"set v,2.5,+,0", "2.50"},
      {"set v,2.5,+,0,integer", "2"},
      {"set v,3.5,+,0,integer", "4"},
      {"set v,-2.5,+,0,integer", "-2"},
      {"set v,10,-,0.125", "9.875"},
      {"set v,1,/,3", "0.3333333"},
      {"set v,1,/,8", "0.125"},
      {"set v,2,%,3", "0.00"},
      {"set v,x,+,1", "1.00"},
      {"set v,1000,*,1", "1000.00"},
  };
  for (const auto& c : cases) {
    run({c.line});
    EXPECT_EQ(var("v"), c.value) << c.line;
  }
}

TEST_F(VariableCommands, VariableKindsWithoutAMap) {
  write("settings.ini", {"[Paths]", "Data=/srv/my data,1"});
  write("attributes.txt", {"NAME = Main Roads", "Owner=City"});
  write("colours.txt", {"255", "65280", "16711680"});
  run({"variable scale,s,12345.6",
       "variable scale,t,abc",
       "variable max,mx,3,7.5",
       "variable min,mn,3,7.5,integer",
       "variable default,d,Hello$World",
       "variable stringitem,item,a@b$c@d,2",
       "variable stringitem,none,a@b,3",
       "variable inifile,ini," + path("settings.ini") + ",paths,DATA,none",
       "variable inifile,missing," + path("settings.ini") + ",Paths,Other,fallback",
       "variable attributefile,owner," + path("attributes.txt") + ",owner",
       "variable attributefile,name," + path("attributes.txt") + ",name",
       "variable attributefile,absent," + path("attributes.txt") + ",nothing",
       "variable colours,c," + path("colours.txt") + ",4",
       "variable colours,r," + path("colours.txt") + ",1",
       "variable date,year,yyyy",
       "variable elapsed_time,e",
       "variable unknown_kind,u,1",
       "variable theme,th,*"});
  // scale rounds its number to a whole one, 12345.6 to 12346, and a value that is not a number
  // gives 1000.
  EXPECT_EQ(var("s"), "12346");
  EXPECT_EQ(var("t"), "1000");
  // max and min compare the two numbers. For min, "integer" drops the decimals, so 3 is shown
  // rather than 3.00.
  EXPECT_EQ(var("mx"), "7.50");
  EXPECT_EQ(var("mn"), "3");
  EXPECT_EQ(var("d"), "Hello World");
  // stringitem splits at "@" and counts from 1, so item 2 of "a@b$c@d" is "b$c", shown with "$" as
  // a blank. Asking past the last item stores an empty value rather than leaving the variable
  // unset.
  EXPECT_EQ(var("item"), "b c");
  EXPECT_EQ(var("none"), "");
  // The ini lookup ignores the case of both section and key, and the last field is used when the
  // key is absent.
  EXPECT_EQ(var("ini"), "/srv/my$data" + QString(QChar(0x203A)) + "1");   // stored in the field encoding
  EXPECT_EQ(var("missing"), "fallback");
  EXPECT_EQ(var("owner"), "City");
  // attributefile matches keys without case and trims blanks around "="; the value is stored with
  // "$" for its blank. An absent key leaves the variable unset.
  EXPECT_EQ(var("name"), "Main$Roads");
  EXPECT_EQ(var("absent"), "<unset>");
  // colours with a count of 4 stores c1 to c4 from a three-line file, so c4 wraps back to the
  // first line. With a count of 1, the test checks only that the value is one of the lines.
  EXPECT_EQ(var("c1"), "255");
  EXPECT_EQ(var("c3"), "16711680");
  EXPECT_EQ(var("c4"), "255");
  EXPECT_TRUE(QStringList({"255", "65280", "16711680"}).contains(var("r")));
  EXPECT_EQ(var("year"), QString::number(QDate::currentDate().year()));
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(var("e")).hasMatch()) << var("e").toStdString();
  EXPECT_EQ(var("u"), "<unset>");
  EXPECT_EQ(var("th"), "<unset>");   // theme kinds do nothing without a map
}

// The registry kind reads the value under the two group fields and the name field; the last field
// is the default when that value is absent.
TEST_F(VariableCommands, RegistryKindReadsTheUserStore) {
  settings->userStore().writeString("Cartoveris\\Extensions\\Printing", "Paper", "A3");
  run({"variable registry,paper,Extensions,Printing,Paper,A4",
       "variable registry,other,Extensions,Printing,Margin,10"});
  EXPECT_EQ(var("paper"), "A3");
  EXPECT_EQ(var("other"), "10");
}

// check_variable lets the run go on when its first two fields are equal. Otherwise it shows the
// third field, with "$" as a blank, as an error and ends the run.
TEST_F(VariableCommands, CheckVariableCancelsWithItsMessage) {
  run({"check_variable a,a,Same", "variable default,between,1", "check_variable a,b,Values$differ", "variable default,after,1"});
  EXPECT_EQ(var("between"), "1");
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_EQ(messages(), QStringList({"ERROR: Values differ"}));
}

// Each line is split at its first "=" only and blanks on both sides are kept, so "b = 2" names "b
// " with value " 2". A line without "=" gives an empty value, and a missing file cancels the
// script.
TEST_F(VariableCommands, LoadVariablesKeepsBlanksAndCancelsWithoutTheFile) {
  write("vars.txt", {"a=1", "b = 2", "c", "d=x=y"});
  run({"load_variables " + path("vars.txt")});
  EXPECT_EQ(var("a"), "1");
  EXPECT_EQ(var("b "), " 2");
  EXPECT_EQ(var("c"), "");
  EXPECT_EQ(var("d"), "x=y");
  run({"load_variables " + path("none.txt"), "variable default,after,1"});
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
}

// Variables in each input line are substituted with "$" shown as a blank, and a line without "="
// gains one.
TEST_F(VariableCommands, AttributeFiles) {
  write("in.txt", {"NAME=%name%", "plain", "SIZE=%size% m"});
  run({"variable default,name,Main$Roads",
       "set size,2,*,3,integer",
       "set_variables_in_attribute_file " + path("in.txt") + "," + path("out.txt")});
  EXPECT_EQ(read("out.txt"), QStringList({"NAME=Main Roads", "plain=", "SIZE=6 m"}));

  write("attr.txt", {"Name=Old", "Size=1"});
  // A key matched without case is replaced under the new spelling with its value kept as written.
  // A new key is appended at the end, and a missing file is not created.
  run({"add_to_attribute_file " + path("attr.txt") + ",name,New$Value",
       "add_to_attribute_file " + path("attr.txt") + ",Colour,red",
       "add_to_attribute_file " + path("none.txt") + ",Colour,red"});
  EXPECT_EQ(read("attr.txt"), QStringList({"name=New$Value", "Size=1", "Colour=red"}));
  EXPECT_FALSE(QFile::exists(path("none.txt")));
}

// A full disk while an attribute file is written: the old file stays whole, the failure is shown
// and the script is cancelled (it used to commit the first 8,192 bytes and carry on).
TEST_F(VariableCommands, AttributeFilesThatCannotBeWrittenKeepTheOldFile) {
  // The 2,000 expanded lines, like the 20,000-character value below, go well past the 8,192-byte
  // limit, so each write must fail.
  QStringList big;
  for (int i = 0; i < 2000; ++i) big << QString("KEY%1=%value%").arg(i);
  write("in.txt", big);
  write("out.txt", {"OLD=1"});
  write("attr.txt", {"Name=Old"});
  const QByteArray oldOut = cv::encodeText("OLD=1\r\n");
  const QStringList commands[] = {
      {"variable default,value,a$long$value$that$fills$the$disk",
       "set_variables_in_attribute_file " + path("in.txt") + "," + path("out.txt"), "set after,1,+,1"},
      {"add_to_attribute_file " + path("attr.txt") + ",Colour," + QString(20000, QChar('r')), "set after,1,+,1"},
  };
  for (const QStringList& lines : commands) {
    dialogs.clear();
    {
      // The limit lives only in this block, so the checks that follow read the files without it.
      FileSizeLimit full(8192);
      ASSERT_TRUE(full.active());
      run(lines);
    }
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << lines.first().toStdString();
    EXPECT_EQ(var("after"), "<unset>");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith("ERROR: Cannot write")) << messages().first().toStdString();
    EXPECT_TRUE(messages().first().contains("of")) << messages().first().toStdString();
  }
  EXPECT_EQ(read("out.txt"), QStringList{"OLD=1"});
  EXPECT_EQ(read("attr.txt"), QStringList{"Name=Old"});
  // No other file matching "*.txt*" is left beside the three originals after the failed writes.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.txt*"}, QDir::Files), QStringList({"attr.txt", "in.txt", "out.txt"}));
}

// File names come back with blanks stored as "$". The "!cancel" answer leaves its variable unset
// without ending the run, but "variable mode" reads "false" after it where it read "true" before.
TEST_F(VariableCommands, PromptItemAndFiles) {
  write("existing.shp", {"x"});
  dialogs.setAnswers({"Second Item", path("existing.shp"), path("new.map"), "!cancel"});
  run({"prompt item,choice,Pick$one,First,First@Second$Item",
       "prompt file_open,opened,Open$a$theme,shp,,Shapefiles$(*.shp)|*.shp,",
       "prompt file_save,saved,Save$the$map,map,,Maps|*.map,",
       "variable mode,before",
       "prompt item,never,Pick,a,a@b",
       "variable mode,after"});
  EXPECT_EQ(var("choice"), "Second Item");
  EXPECT_EQ(var("opened"), path("existing.shp").replace(' ', '$'));
  EXPECT_EQ(var("saved"), path("new.map").replace(' ', '$'));
  EXPECT_EQ(var("before"), "true");
  EXPECT_EQ(var("never"), "<unset>");
  EXPECT_EQ(var("after"), "false");
  EXPECT_EQ(messages(), QStringList({"INPUT: Pick one", "INPUT: Open a theme", "INPUT: Save the map", "INPUT: Pick"}));
}

// A message keeps its "$" and turns its comma into a line break. A dialog turns "@" into a line
// break, U+203A into a comma and "$" into a blank, while an unknown kind shows nothing. The first
// run stops before its last line, and a cancel to the warning alone stops the second.
TEST_F(VariableCommands, MessageAndDialogBoxes) {
  dialogs.setAnswers({"ok", "no"});
  run({"message Hello$there,second line",
       "dialog information,One@Two" + QString(QChar(0x203A)) + "$three",
       "dialog error,Bad",
       "dialog unknown,Nothing",
       "dialog warning,Careful",
       "dialog confirmation,Go$on?",
       "variable default,after,1"});
  EXPECT_EQ(messages(), QStringList({"INFORMATION: Hello$there\rsecond line", "INFORMATION: One\rTwo, three",
                                     "ERROR: Bad", "QUESTION: Careful", "QUESTION: Go on?"}));
  EXPECT_EQ(var("after"), "<unset>");
  dialogs.clear();
  dialogs.setAnswers({"cancel"});
  run({"dialog warning,Careful", "variable default,after2,1"});
  EXPECT_EQ(var("after2"), "<unset>");
}

// Each sheet is stored as shape text whose extent is compared within 1e-9, and the series word
// matches without case. An invalid code stores an empty value, while an unrecognised series word
// leaves the old value in place.
TEST_F(VariableCommands, DegreeSheetStoresTheSheetRectangle) {
  run({"variable degree_sheet,m,Mapping,2628AB7", "variable degree_sheet,s,survey,ABNA4",
       "variable degree_sheet,bad,mapping,2628E", "set other,1,+,0", "variable degree_sheet,other,degrees,2628AB"});
  const struct {
    const char* name;
    cv::mc::Rect box;
  } cases[] = {{"m", {28.3, -26.05, 28.35, -26.1}}, {"s", {34.05, -12.1, 34.1, -12.2}}};
  for (const auto& c : cases) {
    const std::optional<cv::mc::Shape> parsed = TextToShape(var(c.name));
    ASSERT_TRUE(parsed) << c.name;
    const cv::mc::Shape& shape = *parsed;
    ASSERT_EQ(shape.type(), cv::mc::shapePolygon) << c.name << ": " << var(c.name).toStdString();
    const cv::mc::Rect box = shape.extent();
    EXPECT_NEAR(box.left, c.box.left, 1e-9) << c.name;
    EXPECT_NEAR(box.right, c.box.right, 1e-9) << c.name;
    EXPECT_NEAR(box.top, c.box.top, 1e-9) << c.name;
    EXPECT_NEAR(box.bottom, c.box.bottom, 1e-9) << c.name;
  }
  EXPECT_EQ(var("bad"), "");
  EXPECT_EQ(var("other"), "1.00");  // another series word stores nothing
}
