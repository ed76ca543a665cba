#pragma once
// The map window's "E-Mail View...": the current view as a bitmap, attached to a message the user
// composes and sends.

class TLayerManager;
class TScriptParent;

// panel shows "Sending EMail..." while the message is composed and sent.
void EMailView(TLayerManager& manager, TScriptParent& panel);
