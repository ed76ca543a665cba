// The argument decoders, plain and in their prompting forms.
#include "script_test_fixture.h"

using ArgumentDecoders = ScriptTest;

namespace {
// The first test expects this character to decode to a comma.
const QChar kComma(0x203A);
}

TEST_F(ArgumentDecoders, DecodePlainFields) {
  // "$" becomes a space and kComma a comma, so the field reads "Main Roads, East".
  EXPECT_EQ(interpreter.StringArg("Main$Roads" + QString(kComma) + "$East"), "Main Roads, East");
  // This character also decodes to a comma.
  EXPECT_EQ(interpreter.StringArg(QString("a") + QChar(0x9B) + "b"), "a,b");
  EXPECT_EQ(interpreter.StringArg(""), "");

  // Each field is decoded four ways. "2.5" gives integer 0 rather than 2. Only the exact lowercase
  // "true" is true. A field that is not a number gives a scale of 1000.
  const struct {
    const char* field;
    int integer;
    double number;
    bool boolean;
    double scale;
  } cases[] = {
      {"12", 12, 12.0, false, 12.0},
      {"-3", -3, -3.0, false, -3.0},
      {"2.5", 0, 2.5, false, 2.5},
      {"abc", 0, 0.0, false, 1000.0},
      {"", 0, 0.0, false, 1000.0},
      {"true", 0, 0.0, true, 1000.0},
      {"True", 0, 0.0, false, 1000.0},
      {"TRUE", 0, 0.0, false, 1000.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interpreter.IntegerArg(c.field), c.integer) << c.field;
    EXPECT_DOUBLE_EQ(interpreter.FloatArg(c.field), c.number) << c.field;
    EXPECT_EQ(interpreter.BooleanArg(c.field), c.boolean) << c.field;
    EXPECT_DOUBLE_EQ(interpreter.ScaleArg(c.field), c.scale) << c.field;
  }
  // In a filter, "$" becomes a space and "~" a comma. A leading "?" stays literal here instead of
  // prompting.
  EXPECT_EQ(interpreter.FilterArg("NAME$=$'A'$OR$X~Y"), "NAME = 'A' OR X,Y");
  EXPECT_EQ(interpreter.FilterArg("?x"), "?x");
  // Items split on "@" and "$" becomes a space inside an item. "@@" keeps an empty item, but an
  // empty field gives no items at all.
  EXPECT_EQ(interpreter.ListArg("a$b@c@@d"), QStringList({"a b", "c", "", "d"}));
  EXPECT_EQ(interpreter.ListArg(""), QStringList());
  // Only a number is taken as a colour; the name "red" gives 0.
  EXPECT_EQ(interpreter.ColourArg("255"), 255);
  EXPECT_EQ(interpreter.ColourArg("red"), 0);
  EXPECT_EQ(interpreter.InputFileArg("C:\\My$Maps\\a.shp"), "C:\\My Maps\\a.shp");
  EXPECT_EQ(interpreter.LayerArg("Roads"), nullptr);   // no layer manager, no themes
  // None of the plain forms opened a dialog.
  EXPECT_TRUE(dialogs.records().isEmpty());
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ArgumentDecoders, PromptForms) {
  // Each prompt uses the next answer in order.
  dialogs.setAnswers({"typed text", "42", "7.25", "no", "2500"});
  // In the prompt form "?text|default", "$" in the text becomes a space and the answer replaces
  // the default.
  EXPECT_EQ(interpreter.StringArg("?Your$name|Bob"), "typed text");
  EXPECT_EQ(interpreter.IntegerArg("?Count|1"), 42);
  EXPECT_DOUBLE_EQ(interpreter.FloatArg("?Size|1"), 7.25);
  EXPECT_FALSE(interpreter.BooleanArg("?Continue$now?"));
  EXPECT_DOUBLE_EQ(interpreter.ScaleArg("?Pick$a$scale|1000"), 2500.0);
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  // Out of answers: every dialog takes its default.
  EXPECT_EQ(interpreter.StringArg("?Your$name|Bob"), "Bob");
  EXPECT_TRUE(interpreter.BooleanArg("?Sure"));
  EXPECT_DOUBLE_EQ(interpreter.ScaleArg("?Scale|5000"), 5000.0);
  // Boolean prompts are recorded as QUESTION and all others as INPUT.
  EXPECT_EQ(messages(), QStringList({"INPUT: Your name", "INPUT: Count", "INPUT: Size", "QUESTION: Continue now?",
                                     "INPUT: Pick a scale", "INPUT: Your name", "QUESTION: Sure", "INPUT: Scale"}));
  ASSERT_EQ(dialogs.records()[0].caption, "Input");
}

TEST_F(ArgumentDecoders, CancelledPromptsCancelTheScript) {
  // A cancelled prompt still returns its default but sets the mode to scriptCancelled. The mode
  // stays cancelled until it is reset by hand, as the next lines do.
  dialogs.setAnswers({"!cancel"});
  EXPECT_EQ(interpreter.StringArg("?Name|Bob"), "Bob");
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  interpreter.SetMode(scriptOk);
  dialogs.setAnswers({"!cancel"});
  interpreter.ScaleArg("?Scale|1000");
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  interpreter.SetMode(scriptOk);
  dialogs.setAnswers({"no"});
  interpreter.BooleanArg("?Go");   // No is an answer, not a cancellation
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ArgumentDecoders, UnsupportedPromptsShowTheirError) {
  // These prompt forms each report their internal name and return an empty or zero value, without
  // cancelling.
  EXPECT_EQ(interpreter.InputFileArg("?x"), "");
  EXPECT_EQ(interpreter.OutputFileArg("?x"), "");
  EXPECT_EQ(interpreter.LayerArg("?x"), nullptr);
  EXPECT_EQ(interpreter.ColourArg("?x"), 0);
  interpreter.TextSymbolArg("?x");
  EXPECT_EQ(messages(), QStringList({"ERROR: Function not supported yet (_InputFile).",
                                     "ERROR: Function not supported yet (_OutputFile).",
                                     "ERROR: Function not supported yet (_Layer).",
                                     "ERROR: Function not supported yet (_Colour).",
                                     "ERROR: Function not supported yet (_TextSymbol)."}));
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ArgumentDecoders, TextSymbolAndFont) {
  // The "@" fields are, in order: font name, size, bold, italic, colour, fitted, height,
  // horizontal and vertical alignment, and rotation.
  const TTextSymbolFields symbol = interpreter.TextSymbolArg("Times$New$Roman@12@true@false@255@true@2.5@3@6@45.5");
  EXPECT_EQ(symbol.fontName, "Times New Roman");
  EXPECT_EQ(symbol.fontSize, 12);
  EXPECT_TRUE(symbol.bold);
  EXPECT_FALSE(symbol.italic);
  EXPECT_EQ(symbol.colour, 255);
  EXPECT_TRUE(symbol.fitted);
  EXPECT_DOUBLE_EQ(symbol.height, 2.5);
  EXPECT_EQ(symbol.horizontalAlignment, 3);
  EXPECT_EQ(symbol.verticalAlignment, 6);
  EXPECT_DOUBLE_EQ(symbol.rotation, 45.5);
  // Fields missing at the end come out false or zero.
  const TTextSymbolFields partial = interpreter.TextSymbolArg("Arial@9");
  EXPECT_EQ(partial.fontName, "Arial");
  EXPECT_EQ(partial.fontSize, 9);
  EXPECT_FALSE(partial.bold);
  EXPECT_DOUBLE_EQ(partial.rotation, 0.0);

  int colour = -1;
  // A font uses "|" instead of "@". Its fields are family, size, colour (through the pointer),
  // bold and italic; underline is not given and stays false.
  const QFont font = interpreter.FontArg("Courier$New|14|65280|false|true", &colour);
  EXPECT_EQ(font.family(), "Courier New");
  EXPECT_EQ(font.pointSize(), 14);
  EXPECT_EQ(colour, 65280);
  EXPECT_FALSE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_FALSE(font.underline());
}
