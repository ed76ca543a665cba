#include "document/placeholder_spellings.h"

#include <QFileInfo>

#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"

void TPlaceholderSpellings::Remember(const QString& value, const QString& asWritten) {
  if (value.isEmpty() || asWritten.isEmpty()) return;
  spellings_.insert(value, asWritten);
}

QString TPlaceholderSpellings::WrittenField(const QString& value, const QString& targetFile) const {
  const auto found = spellings_.constFind(value);
  if (found == spellings_.constEnd()) return {};
  // The folder as the reader of that file will see it.
  const QString runFolder =
      targetFile.isEmpty() ? QString() : cv::extractFilePath(cv::resolveOutputPath(QFileInfo(targetFile).absoluteFilePath()));
  // The reader puts the folders in first and decodes the field afterwards; so does this check.
  if (cv::decodeFieldText(ExpandScriptPlaceholders(*found, runFolder)) != value) return {};
  return *found;
}
