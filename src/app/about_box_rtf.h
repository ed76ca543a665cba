#pragma once

#include <QByteArray>

class QTextDocument;

// Fills a document from rich text (RTF): paragraphs, line breaks, tabs, bold, italic, underline,
// font sizes, paragraph alignment, hexadecimal and Unicode characters. Font, colour and style
// tables, pictures and other destinations are skipped. Bytes that are not rich text are shown as
// plain text. False when the document stays empty.
bool LoadRichText(const QByteArray& bytes, QTextDocument& document);
