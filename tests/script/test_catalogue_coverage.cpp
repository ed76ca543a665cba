// Which words of the language still do nothing, and which family each waits for. The table is
// checked both ways: a word that does nothing must be listed here, and a listed word must still do
// nothing, so the list always says exactly what is left.

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include "script/command_catalogue.h"

namespace {

// The printing library installs print; the map window does, and this program links neither.
const char* const kPrinting = "printing (installed by the map window)";

const QHash<QString, QString>& waitingWords() {
  static const QHash<QString, QString> table = [] {
    const struct {
      const char* family;
      QStringList words;
    } rows[] = {
        {kPrinting, {"print"}},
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
