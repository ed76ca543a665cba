// Writes the user guide: the hand-written chapters of the template, with the command reference and
// the index of command words printed from the interpreter's catalogue in place of their markers.
//
//   cartoveris_help_writer TEMPLATE.html OUTPUT.html
#include "script/command_catalogue.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

const QString kReferenceMarker = QStringLiteral("<!-- COMMAND REFERENCE -->");
const QString kIndexMarker = QStringLiteral("<!-- COMMAND INDEX -->");

QString anchorOf(const QString& word) { return QStringLiteral("cmd-") + word; }

// One table per family: the word, its fields and what it does.
QString referenceHtml() {
  QString html;
  QString family;
  int familyNumber = 0;
  for (const TScriptCommandInfo& command : ScriptCommandReference()) {
    if (command.family != family) {
      if (!family.isEmpty()) html += QStringLiteral("</table>\n");
      family = command.family;
      html += QStringLiteral("<h3 id=\"family-%1\">%2</h3>\n<table class=\"commands\">\n"
                             "<tr><th>Command</th><th>Fields</th><th>What it does</th></tr>\n")
                  .arg(++familyNumber)
                  .arg(family.toHtmlEscaped());
    }
    html += QStringLiteral("<tr id=\"%1\"><td><code>%2</code></td><td><code>%3</code></td><td>%4</td></tr>\n")
                .arg(anchorOf(command.word), command.word.toHtmlEscaped(),
                     command.fields.isEmpty() ? QStringLiteral("&nbsp;") : command.fields.toHtmlEscaped(),
                     command.meaning.toHtmlEscaped());
  }
  if (!family.isEmpty()) html += QStringLiteral("</table>\n");
  return html;
}

// Every command word in alphabetical order, each a link to its row.
QString indexHtml() {
  QStringList words = ScriptCommandWords();
  words.sort();
  QString html = QStringLiteral("<ul class=\"word-index\">\n");
  for (const QString& word : words)
    html += QStringLiteral("<li><a href=\"#%1\"><code>%2</code></a></li>\n").arg(anchorOf(word), word.toHtmlEscaped());
  return html + QStringLiteral("</ul>\n");
}

int fail(const QString& message) {
  std::fprintf(stderr, "cartoveris_help_writer: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) return fail(QStringLiteral("usage: cartoveris_help_writer TEMPLATE.html OUTPUT.html"));
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read ") + input.fileName());
  QString guide = QString::fromUtf8(input.readAll());
  for (const QString& marker : {kReferenceMarker, kIndexMarker})
    if (guide.count(marker) != 1) return fail(input.fileName() + QStringLiteral(" needs the marker ") + marker + QStringLiteral(" once"));
  guide.replace(kReferenceMarker, referenceHtml());
  guide.replace(kIndexMarker, indexHtml());

  QSaveFile output(QString::fromLocal8Bit(argv[2]));
  if (!output.open(QIODevice::WriteOnly) || output.write(guide.toUtf8()) < 0 || !output.commit())
    return fail(QStringLiteral("cannot write ") + output.fileName());
  return 0;
}
