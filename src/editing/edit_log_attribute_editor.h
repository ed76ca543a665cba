#pragma once
// The attribute table's edits go through the edit log from the moment this is called: each is
// logged before it is written, and the entry is removed again when the write fails.
void InstallLoggingAttributeEditor();
